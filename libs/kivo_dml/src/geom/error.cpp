/*
 * Formats a geometry error for display: each code picks its message from the error's ctx, at and
 * detail; UnknownPreset uses only detail.
 */
#include "kivo_dml/geom/error.h"

#include "kivo_base/panic.h"

namespace kivo_dml::geom {

std::string GeomError::display_text() const {
  switch (code) {
    case GeomErrc::BadFormula:
      return fmt::format("{}: công thức hỏng ở guide {}", ctx, detail);
    case GeomErrc::UnknownGuide:
      return fmt::format("{}: guide không tồn tại: {}", ctx, detail);
    case GeomErrc::UnknownPreset:
      return fmt::format("preset không tồn tại: {}", detail);
    case GeomErrc::BadValue:
      return fmt::format("{}: giá trị không hữu hạn/ngoài biên ở {}: {}", ctx, at, detail);
  }
  // Reached only by a code outside the four cases; it stops the program.
  kivo::panicf("GeomErrc ngoài phạm vi: {}", static_cast<int>(code));
}

}  // namespace kivo_dml::geom

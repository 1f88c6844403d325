/*
 * Builds the readable text for an SmlError by switching on its code and taking the matching
 * alternative out of the error's variant. from_opc wraps an OPC error's display text as the Opc
 * alternative.
 */
#include "kivo_sml/error.h"

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "kivo_opc/error.h"

namespace kivo_sml::error {

SmlError SmlError::from_opc(const kivo_opc::error::OpcError& e) { return SmlError(Opc{e.display_text()}); }

std::string SmlError::display_text() const {
  switch (code()) {
    case SmlErrc::Opc:
      return fmt::format("opc: {}", std::get<Opc>(value).message);
    case SmlErrc::Xml: {
      const auto& x = std::get<Xml>(value);
      return fmt::format("xml in {}: {}", x.part, x.message);
    }
    case SmlErrc::NotAWorkbook:
      return "not a workbook: no xl/workbook.xml";
    case SmlErrc::TooLarge: {
      const auto& t = std::get<TooLarge>(value);
      return fmt::format("too large: {} limit={} saw={}", t.what, t.limit, t.saw);
    }
    case SmlErrc::NoSuchSheet:
      return fmt::format("no such sheet: {}", std::get<NoSuchSheet>(value).name);
    case SmlErrc::OutOfGrid:
      return fmt::format("cell address outside the grid: {}", std::get<OutOfGrid>(value).addr);
    case SmlErrc::SaveRefused:
      return fmt::format("save refused (original untouched): {}", std::get<SaveRefused>(value).reason);
    case SmlErrc::BadXmlChar: {
      const auto& b = std::get<BadXmlChar>(value);
      // {:04X} pads the code point to at least four uppercase hex digits, so 0x1 prints as
      // "U+0001".
      return fmt::format("{} holds a character XML cannot carry: U+{:04X}", b.what, b.ch);
    }
  }
  // Reached only when code() returns a value that no case handles; it panics rather than returning
  // text.
  kivo::panic("SmlError mang mã lỗi không xác định");
}

}  // namespace kivo_sml::error

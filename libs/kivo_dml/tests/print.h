// Readable gtest output for the error types.
#pragma once

#include <ostream>

#include "kivo_dml/geom/error.h"

namespace kivo_dml::geom {

inline void PrintTo(const GeomError& e, std::ostream* os) {
  *os << "GeomError{" << static_cast<int>(e.code) << ", ctx=\"" << e.ctx << "\", at=\"" << e.at << "\", detail=\""
      << e.detail << "\"}";
}

}  // namespace kivo_dml::geom

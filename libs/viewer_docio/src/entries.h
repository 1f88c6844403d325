// Looking entries of an indexed archive up by name.
#pragma once

#include <string_view>

#include "kivo_opc/raw.h"

namespace viewer::docio {

/// The first directory entry of exactly this name.
inline const kivo_opc::raw::Entry* entry_named(const kivo_opc::raw::RawZip& zip, std::string_view name) {
  for (const auto& e : zip.entries())
    if (e.name == name) return &e;
  return nullptr;
}

/// The entry a lookup by part name finds, as the package layer looks parts up: one
/// leading "/" ignored.
inline const kivo_opc::raw::Entry* entry_of_part(const kivo_opc::raw::RawZip& zip, std::string_view name) {
  if (name.starts_with('/')) name.remove_prefix(1);
  return entry_named(zip, name);
}

}  // namespace viewer::docio

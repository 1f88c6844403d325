// Recognising what a file holds when it is not a ZIP archive, so that the refusal
// can say what was found instead of only that no end record was there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kivo_opc/error.h"

namespace kivo_opc::detail {

/// The error for bytes that begin like no ZIP archive: a compound file (an encrypted
/// document or the old binary formats) or something else, described. Nothing when the
/// bytes begin with a ZIP signature ("PK"), so that a damaged archive keeps the error
/// of its structure.
std::optional<error::OpcError> not_a_package(std::string_view bytes);

/// True when the bytes begin with the compound-file signature D0 CF 11 E0 A1 B1 1A E1.
bool is_compound_file(std::string_view bytes);

}  // namespace kivo_opc::detail

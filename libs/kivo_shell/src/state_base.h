// Where the state folder is, as a pure function of the environment's values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kivo_shell::detail {

/// The override verbatim when set; else `home`, else `profile`, joined with
/// ".kivo-trial"; none without any of them.
std::optional<std::filesystem::path> state_base(const std::optional<std::string>& override_value, const char* home,
                                                const char* profile);

}  // namespace kivo_shell::detail

// Process start-up: decides from the command line which mode runs.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kivo_ui/lang.h"

namespace viewer {

/// The program's version, as the version option prints it.
inline constexpr const char* kVersion = "0.1.7";

/// The usage line of the document tool when --file has no value.
inline constexpr std::string_view kDocToolUsage =
    "cần --file <docx> --png out.png [--page N] [--dpi N] | --o5 [--root DIR] | [--file X] (cửa sổ) [--cpu-present]";

/// The interface language from, in this order, KIVO_LANG, the settings' language
/// and the system locale (Vietnamese without one; a locale starting with "vi"
/// gives Vietnamese, any other English).
kivo_ui::lang::Lang pick_language(std::optional<std::string_view> env, std::optional<std::string_view> settings,
                                  std::optional<std::string_view> locale);

/// The language the process runs in, fixed at start-up.
kivo_ui::lang::Lang current_language();

/// Runs the mode the arguments choose (program name not included) and returns the exit code.
/// Output of the mode goes to `out`, its error lines to `err`.
int run(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int run(std::span<const std::string> args, std::ostream& out);

}  // namespace viewer

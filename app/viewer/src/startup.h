// Process start-up: decides from the command line which mode runs.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace viewer {

/// The program's version, as the version option prints it.
inline constexpr const char* kVersion = "0.1.7";

/// Runs the mode the arguments choose (program name not included) and returns the exit code.
/// Output of the mode goes to `out`.
int run(std::span<const std::string> args, std::ostream& out);

/// The window program with the window arguments of `args`; returns its exit code.
int run_window_program(std::span<const std::string> args);

}  // namespace viewer

#include "startup.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "viewer_i18n/strings.h"
#include "viewer_shell_run/shell.h"
#include "viewer_shell_run/window_args.h"

namespace viewer {

int run(std::span<const std::string> args, std::ostream& out) {
  // The version option beats every other option, wherever it stands.
  bool wants_version = std::any_of(args.begin(), args.end(),
                                   [](const std::string& a) { return a == "--version" || a == "-V"; });
  if (wants_version) {
    out << kVersion << '\n';
    return 0;
  }
  // FIXME: the language also follows the settings file and the system locale.
  if (const char* code = std::getenv("KIVO_LANG"))
    if (auto lang = kivo_ui::lang::from_code(code)) i18n::set_current_lang(*lang);
  return run_window_program(args);
}

int run_window_program(std::span<const std::string> args) {
  const bool cpu_present = std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--cpu-present"; });
  cli::WindowArgs window = cli::parse_window_args(args, std::cerr);
  shell::RunArgs run_args;
  run_args.kind = shell::AppKind::Document;
  run_args.file = std::move(window.file);
  run_args.theme = std::move(window.theme);
  run_args.cpu_present = cpu_present;
  run_args.warnings = std::move(window.theme_warnings);
  run_args.scroller = window.scroller;
  return shell::run(std::move(run_args));
}

}  // namespace viewer

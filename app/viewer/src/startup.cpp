/*
 * Decides at start-up which mode runs and fixes the interface language for the process. run first
 * picks the language from KIVO_LANG and the locale only. It then answers the version option and
 * checks the text set. Next it sends --png runs to the document tool, which needs --file.
 * Otherwise it picks the language again with the stored settings and starts the window program.
 * The chosen language lives in g_lang, which current_language reads, and is also passed to i18n.
 */
#include "startup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "doc_tool.h"
#include "viewer_i18n/strings.h"
#include "viewer_settings/settings.h"
#include "viewer_shell_run/shell.h"
#include "viewer_shell_run/window_args.h"

namespace viewer {

namespace {

// Holds the process-wide language that current_language returns. run assigns it once before
// dispatch and once more, with the settings, on the window path.
kivo_ui::lang::Lang g_lang = kivo_ui::lang::Lang::Vi;

std::optional<std::string_view> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string_view(v);
}

// The user's preferred locale as the C library's environment gives it.
std::optional<std::string_view> system_locale() {
  // The first non-empty variable wins, so an empty LC_ALL falls through to LC_MESSAGES and then
  // LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto v = env_text(name); v && !v->empty()) return v;
  return std::nullopt;
}

}  // namespace

kivo_ui::lang::Lang pick_language(std::optional<std::string_view> env, std::optional<std::string_view> settings,
                                  std::optional<std::string_view> locale) {
  using kivo_ui::lang::Lang;
  // A code that from_code does not recognise falls through to the next source. So env "de" with
  // settings "vi" gives Vietnamese.
  if (env)
    if (auto l = kivo_ui::lang::from_code(*env)) return *l;
  if (settings)
    if (auto l = kivo_ui::lang::from_code(*settings)) return *l;
  if (!locale) return Lang::Vi;
  std::string_view t = *locale;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  if (t.empty()) return Lang::Vi;
  // After trimming, a one-character locale such as "C" gives English. Longer ones compare only
  // their first two letters, case-insensitively, so "VI_vn" gives Vietnamese and "fr" gives
  // English.
  if (t.size() == 1) return Lang::En;
  const bool vi = std::tolower(static_cast<unsigned char>(t[0])) == 'v' &&
                  std::tolower(static_cast<unsigned char>(t[1])) == 'i';
  return vi ? Lang::Vi : Lang::En;
}

kivo_ui::lang::Lang current_language() { return g_lang; }

int run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // The settings are not read here, so the document tool runs without them.
  g_lang = pick_language(env_text("KIVO_LANG"), std::nullopt, system_locale());
  i18n::set_current_lang(g_lang);

  // The version option beats every other option, wherever it stands.
  bool wants_version = std::any_of(args.begin(), args.end(),
                                   [](const std::string& a) { return a == "--version" || a == "-V"; });
  if (wants_version) {
    out << kVersion << '\n';
    return 0;
  }
  // A broken text set is reported here, before anything shows a text.
  if (auto texts = i18n::strings::check(); !texts) {
    err << texts.error() << '\n';
    return 1;
  }
  // --png selects the document tool only when it has a value; a trailing --png falls through to
  // the window program.
  if (cli::option_value(args, "--png")) {
    if (!cli::option_value(args, "--file")) {
      err << kDocToolUsage << '\n';
      return 1;
    }
    return cli::run_doc_tool(args, out, err);
  }
  // The window program keeps its state in the state folder: the language stored
  // in the settings counts from here (the document tool leaves the folder alone).
  g_lang = pick_language(env_text("KIVO_LANG"), settings::load().lang, system_locale());
  i18n::set_current_lang(g_lang);
  return run_window_program(args);
}

int run_window_program(std::span<const std::string> args) {
  // --cpu-present is found by a direct scan of all arguments, separately from parse_window_args.
  const bool cpu_present = std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--cpu-present"; });
  // Diagnostics from the window arguments go to std::cerr, not to run's err stream.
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

// This overload sends error lines to std::cerr.
int run(std::span<const std::string> args, std::ostream& out) { return run(args, out, std::cerr); }

}  // namespace viewer

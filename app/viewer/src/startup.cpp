#include "startup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "doc_tool.h"

namespace viewer {

namespace {

kivo_ui::lang::Lang g_lang = kivo_ui::lang::Lang::Vi;

std::optional<std::string_view> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string_view(v);
}

// The user's preferred locale as the C library's environment gives it.
std::optional<std::string_view> system_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto v = env_text(name); v && !v->empty()) return v;
  return std::nullopt;
}

}  // namespace

kivo_ui::lang::Lang pick_language(std::optional<std::string_view> env, std::optional<std::string_view> settings,
                                  std::optional<std::string_view> locale) {
  using kivo_ui::lang::Lang;
  if (env)
    if (auto l = kivo_ui::lang::from_code(*env)) return *l;
  if (settings)
    if (auto l = kivo_ui::lang::from_code(*settings)) return *l;
  if (!locale) return Lang::Vi;
  std::string_view t = *locale;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  if (t.empty()) return Lang::Vi;
  if (t.size() == 1) return Lang::En;
  const bool vi = std::tolower(static_cast<unsigned char>(t[0])) == 'v' &&
                  std::tolower(static_cast<unsigned char>(t[1])) == 'i';
  return vi ? Lang::Vi : Lang::En;
}

kivo_ui::lang::Lang current_language() { return g_lang; }

int run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // FIXME: also read the language stored in the settings file once local state exists.
  g_lang = pick_language(env_text("KIVO_LANG"), std::nullopt, system_locale());

  // The version option beats every other option, wherever it stands.
  bool wants_version = std::any_of(args.begin(), args.end(),
                                   [](const std::string& a) { return a == "--version" || a == "-V"; });
  if (wants_version) {
    out << kVersion << '\n';
    return 0;
  }
  if (cli::option_value(args, "--png")) {
    if (!cli::option_value(args, "--file")) {
      err << kDocToolUsage << '\n';
      return 1;
    }
    return cli::run_doc_tool(args, out, err);
  }
  // The window program and the other modes are not part of this build yet.
  out << "Kivo Vededo " << kVersion << ": chưa có cửa sổ; dùng --version\n";
  return 0;
}

int run(std::span<const std::string> args, std::ostream& out) { return run(args, out, std::cerr); }

}  // namespace viewer

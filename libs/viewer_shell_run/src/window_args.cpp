/*
 * Turns the window's command-line arguments into a WindowArgs: the file to open, an optional theme
 * pair loaded from a --theme path, and a scroller style. option_value reads the word after the
 * first occurrence of a flag. When --file is missing, first_plain picks the first argument that
 * neither starts with a dash nor follows a value-taking flag. Each theme warning is formatted,
 * written to err and kept in theme_warnings. The loaded theme is kept only if every warning is a
 * ThemeKeys one. An unknown --scroller value writes a quoted complaint to err and leaves scroller
 * unset.
 */
#include "viewer_shell_run/window_args.h"

#include <ostream>
#include <variant>

#include <fmt/format.h>

#include "kivo_base/debug_text.h"

namespace viewer::cli {

namespace tp = kivo_ui::theme::pair;

// Returns the argument right after the first exact match of name, whatever it looks like, so
// {"--theme","-x"} gives "-x". A match in the last position gives nullopt, as in {"x","--png"}.
std::optional<std::string> option_value(std::span<const std::string> args, std::string_view name) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 < args.size()) return args[i + 1];
    return std::nullopt;  // only the first occurrence counts
  }
  return std::nullopt;
}

namespace {

// Only these flags consume the next word, so first_plain skips that word. Any other flag does not,
// so in {"--mode","dark"} the file becomes "dark".
bool takes_value(std::string_view arg) { return arg == "--file" || arg == "--theme" || arg == "--scroller"; }

std::optional<std::string> first_plain(std::span<const std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty string does not start with '-', so it can still be returned as the file.
    if (!a.empty() && a.front() == '-') continue;
    // Skips the value of a preceding value-taking flag: for {"--scroller","legacy","x.docx"} the
    // result is "x.docx".
    if (i > 0 && takes_value(args[i - 1])) continue;
    return a;
  }
  return std::nullopt;
}

}  // namespace

// std::visit picks one message per variant alternative. The ThemeKeys message carries the source,
// the theme name, the appearance name, and the counts of ignored keys and bad colour values.
std::string format_theme_warning(const tp::ThemeLoadWarning& warning) {
  struct Visitor {
    std::string operator()(const tp::Unreadable& w) const {
      return fmt::format("theme: không đọc được file --theme {} ({}) — dùng giao diện mặc định", w.source, w.message);
    }
    std::string operator()(const tp::Invalid& w) const {
      return fmt::format("theme: file --theme {} không phải TOML hợp lệ ({}) — dùng giao diện mặc định", w.source,
                         w.message);
    }
    std::string operator()(const tp::ThemeKeys& w) const {
      return fmt::format(
          "theme: --theme {} · theme \"{}\" ({}): {} khoá không nhận diện được · {} giá trị màu hỏng — các khoá đó "
          "giữ giá trị mặc định",
          w.source, w.theme, kivo_ui::theme::appearance_name(w.appearance), w.ignored_keys, w.bad_values);
    }
  };
  return std::visit(Visitor{}, warning.value);
}

WindowArgs parse_window_args(std::span<const std::string> args, std::ostream& err) {
  WindowArgs out;
  const std::optional<std::string> theme_path = option_value(args, "--theme");
  // An explicit --file value wins even when it is empty. The plain-argument fallback runs only
  // when --file is absent or is the last argument.
  if (auto f = option_value(args, "--file"))
    out.file = std::move(f);
  else
    out.file = first_plain(args);

  if (theme_path) {
    tp::LoadedPair loaded = tp::ThemePair::from_file(*theme_path);
    tp::attach_path(loaded.warnings, *theme_path);
    bool usable = true;
    for (const tp::ThemeLoadWarning& w : loaded.warnings) {
      std::string text = format_theme_warning(w);
      err << text << '\n';
      out.theme_warnings.push_back(std::move(text));
      // Unreadable or Invalid warnings drop the whole pair. ThemeKeys warnings only mean some keys
      // kept their defaults, so the pair is still used.
      if (!std::holds_alternative<tp::ThemeKeys>(w.value)) usable = false;
    }
    if (usable) out.theme = std::move(loaded.pair);
  }

  if (auto s = option_value(args, "--scroller")) {
    // Matching is exact and case-sensitive: "Overlay" falls through to the error branch.
    if (*s == "overlay") {
      out.scroller = kivo_ui::scrollbar::ScrollerStyle::Overlay;
    } else if (*s == "legacy") {
      out.scroller = kivo_ui::scrollbar::ScrollerStyle::Legacy;
    } else {
      std::string line = "--scroller không hợp lệ: ";
      // append_debug_quoted wraps the bad value in quotes, giving a line such as: --scroller không
      // hợp lệ: "Overlay".
      kivo::append_debug_quoted(line, *s);
      err << line << " (overlay|legacy) — theo hệ điều hành\n";
    }
  }
  return out;
}

}  // namespace viewer::cli

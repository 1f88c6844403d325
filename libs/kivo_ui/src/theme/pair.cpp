/*
 * Turns theme files into light and dark colour pairs, always starting from the built-in defaults,
 * which are parsed once and kept for the whole run. A file is stat-checked, opened without
 * blocking, checked again on the open descriptor, optionally confined to a folder, and read up to
 * a size cap. It is then checked for UTF-8, parsed as a family and laid over the defaults. Each
 * problem becomes a ThemeLoadWarning that holds a source text, which starts empty when parsing and
 * is set to the file's path afterwards.
 */
#include "kivo_ui/theme/pair.h"

#include <cerrno>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kivo_base/ascii.h"
#include "kivo_base/panic.h"
#include "kivo_ui/theme/builtin.h"
#include "kivo_ui/theme/texture/texture.h"
#include "theme/io.h"

namespace kivo_ui::theme::pair {
namespace {

// Merges one lambda per warning alternative, so detail() can visit all of them in a single
// std::visit call.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

ThemeLoadWarning unreadable(std::string source, std::string message) {
  return {Unreadable{std::move(source), std::move(message)}};
}

std::string too_large(std::uint64_t size) {
  return fmt::format("file too large ({} bytes, cap {} bytes)", size, kThemeFileCap);
}

// The colours of the first theme of `appearance`, all of which must be set.
Theme default_theme(const file::ParsedFamily& family, Appearance appearance) {
  for (const auto& t : family.themes) {
    if (t.appearance != appearance) continue;
    Theme theme;
    theme.appearance = appearance;
    for (ColorTok tok : token::ALL) {
      const auto& c = t.colors[token::index(tok)];
      // Every token must be set here, because these themes are the base that every user theme is
      // laid over.
      if (!c) kivo::panic("kivo-default.toml: missing key — see defaults()");
      theme.set(tok, *c);
    }
    return theme;
  }
  kivo::panic("kivo-default.toml must have both light and dark");
}

ThemePair build_defaults() {
  auto family = file::parse_family(builtin::default_family_text());
  // The embedded asset failing to parse is fatal, since there would be no base theme to fall back
  // on.
  if (!family) kivo::panicf("kivo-default.toml: embedded asset must parse: {}", family.error());
  return {default_theme(*family, Appearance::Light), default_theme(*family, Appearance::Dark)};
}

// Closes a descriptor on every path out of the reader.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The real place of an open file, through every link, for the confinement check.
std::optional<std::filesystem::path> opened_path(int fd) {
  std::error_code ec;
  // The /proc link names the file that was actually opened, so the check covers the bytes about to
  // be read even if the name is changed later.
  auto p = std::filesystem::read_symlink(fmt::format("/proc/self/fd/{}", fd), ec);
  if (ec) return std::nullopt;
  return p;
}

// Compares whole path components, not raw text. With folder /t, the file /t/a.toml is inside,
// while /t2/a.toml fails on the second component and /t itself is not inside.
bool lies_inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  auto f = file.begin();
  for (auto it = folder.begin(); it != folder.end(); ++it, ++f) {
    if (it->empty()) continue;  // a trailing separator
    if (f == file.end() || *f != *it) return false;
  }
  // The file needs at least one component beyond the folder, so the folder itself does not count
  // as lying inside it.
  return f != file.end();
}

std::expected<std::string, ThemeLoadWarning> read_capped(const std::filesystem::path& path,
                                                         const std::filesystem::path* confine_to) {
  const std::string shown = io::display(path);
  // A .json name is refused before any file access; the comparison ignores case, so "JSON" is
  // refused too.
  if (auto ext = io::extension_of(path); ext && kivo::ascii_iequals(*ext, "json"))
    return std::unexpected(ThemeLoadWarning{Invalid{shown, "themes are TOML now — this is a .json file"}});
  // This check goes by the name; the same checks are repeated on the open descriptor below,
  // because the path may point elsewhere by then.
  if (auto w = check_theme_file_size(path)) return std::unexpected(std::move(*w));

  // Opened without blocking: a FIFO or device put at the path after the check
  // above must not stall the caller; the checks on the open file refuse it.
  Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return std::unexpected(unreadable(shown, io::os_error_text(errno)));
  struct stat st {};
  // The type and size checks on the descriptor apply to the file actually opened, which also
  // refuses a FIFO or device that was opened without blocking.
  if (::fstat(file.fd, &st) != 0) return std::unexpected(unreadable(shown, io::os_error_text(errno)));
  if (!S_ISREG(st.st_mode)) return std::unexpected(unreadable(shown, "not a regular file"));
  if (static_cast<std::uint64_t>(st.st_size) > kThemeFileCap)
    return std::unexpected(unreadable(shown, too_large(static_cast<std::uint64_t>(st.st_size))));
  if (confine_to) {
    std::error_code ec;
    // If the root cannot be resolved, ec is set and the file is refused as outside the folder.
    const auto root = std::filesystem::canonical(*confine_to, ec);
    auto real = opened_path(file.fd);
    if (!real) {  // no /proc: resolve the name instead
      std::error_code ec2;
      auto p = std::filesystem::canonical(path, ec2);
      if (!ec2) real = std::move(p);
    }
    // Any step that cannot be resolved counts as outside, so a file is accepted only when its real
    // location is proven to lie inside the root.
    if (ec || !real || !lies_inside(*real, root))
      return std::unexpected(unreadable(shown, "file lies outside the themes folder"));
  }

  std::string bytes;
  constexpr std::size_t kReadLimit = kThemeFileCap + 1;
  // The buffer starts one byte past the reported size. A file of 100 bytes gets 101 bytes, so
  // reading reaches end of file in the first pass without growing the buffer.
  bytes.resize(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), kThemeFileCap) + 1);
  std::size_t have = 0;
  while (have < kReadLimit) {
    // The buffer doubles when full, never past cap + 1. A stat size of 0 starts at 1 byte and
    // grows to 2, 4 and so on.
    if (have == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kReadLimit));
    const ssize_t n = ::read(file.fd, bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(unreadable(shown, io::os_error_text(errno)));
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  // The single byte allowed past the cap shows whether the file grew after fstat, without reading
  // an unbounded amount.
  if (have > kThemeFileCap) return std::unexpected(unreadable(shown, "file grew past the cap while reading"));
  bytes.resize(have);
  return bytes;
}

}  // namespace

std::string ThemeLoadWarning::detail() const {
  return std::visit(Overloaded{
                        [](const Unreadable& w) { return w.message; },
                        [](const Invalid& w) { return w.message; },
                        [](const ThemeKeys& w) {
                          return fmt::format("{} unrecognized keys, {} bad values", w.ignored_keys, w.bad_values);
                        },
                    },
                    value);
}

const std::string& ThemeLoadWarning::source() const {
  return std::visit([](const auto& w) -> const std::string& { return w.source; }, value);
}

// Overwrites the source of any alternative, including one that was already set.
void attach_path_one(ThemeLoadWarning& warning, std::string_view path) {
  std::visit([&](auto& w) { w.source = std::string(path); }, warning.value);
}

void attach_path(std::vector<ThemeLoadWarning>& warnings, std::string_view path) {
  for (auto& w : warnings) attach_path_one(w, path);
}

const ThemePair& defaults() {
  // A function-local static is built on the first call, and C++ makes that setup happen once even
  // with threads. A bad asset therefore panics at that first call.
  static const ThemePair kDefaults = build_defaults();
  return kDefaults;
}

ThemePair ThemePair::defaults() { return pair::defaults(); }

// Each parsed theme lays only its set colours over the slot for its appearance, so a later theme
// with the same appearance overrides an earlier one token by token. ThemeKeys warnings start with
// an empty source, which from_file fills in. The canvas texture is applied to both the light and
// the dark theme.
LoadedPair ThemePair::from_parsed_family(const file::ParsedFamily& family) {
  LoadedPair out{pair::defaults(), {}};
  for (const auto& t : family.themes) {
    if (t.ignored_keys > 0 || t.bad_values > 0)
      out.warnings.push_back({ThemeKeys{"", t.name, t.ignored_keys, t.bad_values, t.appearance}});
    Theme& target = t.appearance == Appearance::Light ? out.pair.light : out.pair.dark;
    for (ColorTok tok : token::ALL)
      if (const auto& c = t.colors[token::index(tok)]) target.set(tok, *c);
  }
  if (family.canvas_texture) {
    const auto texture = texture::known_texture_name(*family.canvas_texture);
    out.pair.light.texture = texture;
    out.pair.dark.texture = texture;
  }
  return out;
}

LoadedPair ThemePair::from_family_str(std::string_view text) {
  auto family = file::parse_family(text);
  // A parse failure still yields a usable pair, the defaults, together with one Invalid warning
  // whose source is empty.
  if (!family) return {pair::defaults(), {{Invalid{"", family.error()}}}};
  return from_parsed_family(*family);
}

LoadedPair ThemePair::from_file(const std::filesystem::path& path) {
  const std::string shown = io::display(path);
  auto bytes = read_theme_file_capped(path);
  // Read warnings already carry the shown path, so attach_path is needed only for the parse
  // warnings further down.
  if (!bytes) return {pair::defaults(), {std::move(bytes.error())}};
  if (auto bad = io::utf8_error(*bytes))
    return {pair::defaults(), {unreadable(shown, fmt::format("not valid UTF-8: {}", *bad))}};
  auto loaded = from_family_str(*bytes);
  attach_path(loaded.warnings, shown);
  return loaded;
}

std::expected<std::string, ThemeLoadWarning> read_theme_file_capped(const std::filesystem::path& path) {
  return read_capped(path, nullptr);
}

std::expected<std::string, ThemeLoadWarning> read_theme_file_capped(const std::filesystem::path& path,
                                                                    const std::filesystem::path& confine_to) {
  return read_capped(path, &confine_to);
}

std::optional<ThemeLoadWarning> check_theme_file_size(const std::filesystem::path& path) {
  struct stat st {};
  // A failed stat is not reported here; the open that follows reports the real error.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return unreadable(io::display(path), "not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > kThemeFileCap)
    return unreadable(io::display(path), too_large(static_cast<std::uint64_t>(st.st_size)));
  return std::nullopt;
}

}  // namespace kivo_ui::theme::pair

namespace kivo_ui::theme {

Theme Theme::light() { return pair::defaults().light; }
Theme Theme::dark() { return pair::defaults().dark; }

}  // namespace kivo_ui::theme

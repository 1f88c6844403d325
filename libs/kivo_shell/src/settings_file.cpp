/*
 * Reads and writes the small JSON files kept in the state folder. read_json loads a file through
 * open_private. parse_strict then checks that the bytes are UTF-8 without a byte order mark and
 * streams parser events into TreeBuilder, which assembles a JsonValue. write_replacing writes the
 * whole new contents to a temporary file beside the target and renames it over the target, so a
 * reader sees the old contents or the new ones but never a mix. save_failed reports a failed save
 * as a telemetry event.
 */
#include "kivo_shell/settings_file.h"

// g++ 12 reports moved std::variant values as maybe uninitialized (a false
// positive of its flow analysis).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "kivo_base/utf8.h"
#include "kivo_shell/telemetry.h"
#include "private_file.h"
#include "replace_file.h"

namespace kivo_shell {

namespace {

// Builds a JsonValue from the parser's events. Containers under construction
// sit on a stack; a parent is not touched while a child is open, so pointers
// into it stay valid.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
  bool null() override { return add(JsonValue()); }
  bool boolean(bool b) override { return add(JsonValue(b)); }
  bool number_integer(number_integer_t n) override { return add(JsonValue(static_cast<std::int64_t>(n))); }
  bool number_unsigned(number_unsigned_t n) override { return add(JsonValue(static_cast<std::uint64_t>(n))); }
  bool number_float(number_float_t d, const string_t&) override { return add(JsonValue(static_cast<double>(d))); }
  bool string(string_t& s) override { return add(JsonValue(std::move(s))); }
  // Binary values have no place in the tree; returning false stops the parse, so parse_strict
  // answers nullopt.
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(JsonValue::object({})); }
  // The key is held until its value arrives, and place then moves it into the object's member
  // list, so a repeated key yields two members in input order.
  bool key(string_t& k) override {
    m_key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonValue(JsonValue::Array{})); }
  bool end_array() override { return close(); }
  // Any syntax error aborts the whole parse; nothing is recovered.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  // Answers nothing while a container is still open or before any value was seen.
  std::optional<JsonValue> take() {
    if (!m_done) return std::nullopt;
    return std::move(m_root);
  }

private:
  // Places `v` in the open container (or as the root); answers where it went.
  JsonValue* place(JsonValue v) {
    if (m_open.empty()) {
      m_root = std::move(v);
      m_done = true;
      return &m_root;
    }
    // Values go only into the innermost open container; its pointer stays valid because its parent
    // gets no further member until it closes.
    auto& parent = m_open.back()->storage();
    if (auto* a = std::get_if<JsonValue::Array>(&parent)) {
      a->push_back(std::move(v));
      return &a->back();
    }
    // The open container is not an array, so it is an object, the only other kind that open
    // pushes.
    auto& o = std::get<JsonValue::Object>(parent);
    o.push_back({std::move(m_key), std::move(v)});
    return &o.back().value;
  }
  bool add(JsonValue v) {
    place(std::move(v));
    return true;
  }
  bool open(JsonValue container) {
    // Depth counts open containers: with kMaxDepth already open, one more bracket or brace fails
    // and the whole parse is refused.
    if (static_cast<int>(m_open.size()) >= settings_file::kMaxDepth) return false;
    JsonValue* at = place(std::move(container));
    // place set m_done when the container is the root; it stays false until the matching close
    // empties the stack.
    m_done = false;
    m_open.push_back(at);
    return true;
  }
  bool close() {
    m_open.pop_back();
    // The document is complete only when the outermost container closes.
    m_done = m_open.empty();
    return true;
  }

  JsonValue m_root;
  std::vector<JsonValue*> m_open;
  std::string m_key;
  bool m_done = false;
};

}  // namespace

namespace detail {

std::error_code write_replacing_with(const std::filesystem::path& path, std::string_view bytes, WriteFn write) {
  // mkostemp replaces the six X in place with a unique suffix, so the temporary file sits in the
  // target's folder and the rename stays on one filesystem.
  std::string temp = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return last_error();
  // write is the injected step; write_replacing passes write_all.
  std::error_code ec = write(fd, bytes);
  // The contents are forced to disk before the rename, so the new name never points at data that
  // could still be lost.
  if (!ec && ::fsync(fd) != 0) ec = last_error();
  // The descriptor is closed on every path; a close error counts only when nothing failed before
  // it.
  if (::close(fd) != 0 && !ec) ec = last_error();
  if (!ec && ::rename(temp.c_str(), path.c_str()) != 0) ec = last_error();
  // On any failure the temporary file is removed and the target keeps its old contents.
  if (ec) {
    ::unlink(temp.c_str());
    return ec;
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // A failure to open or sync the folder is ignored, because the replacement has already taken
  // place.
  return {};
}

}  // namespace detail

namespace settings_file {

std::optional<JsonValue> parse_strict(std::string_view text) {
  // The parser would skip a byte order mark; the file is refused instead.
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  if (!kivo::utf8::is_utf8(text)) return std::nullopt;
  TreeBuilder builder;
  // With strict set, anything after the first value is an error, and comments are errors too.
  if (!nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                                 /*ignore_comments=*/false)) {
    return std::nullopt;
  }
  return builder.take();
}

std::optional<JsonValue> read_json(std::string_view file_name) {
  const auto file = path(file_name);
  if (!file) return std::nullopt;
  // Any failure to open reads as no file.
  const int fd = detail::open_private(*file, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // An interrupted read is retried; any other read error gives up.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      detail::close_quietly(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  detail::close_quietly(fd);
  return parse_strict(text);
}

std::error_code write_replacing(const std::filesystem::path& path, std::string_view bytes) {
  return detail::write_replacing_with(path, bytes, &detail::write_all);
}

// The error text travels as the err field of a settings_save_failed event.
void save_failed(std::string_view error) { telemetry::event("settings_save_failed", {{"err", error}}); }

}  // namespace settings_file
}  // namespace kivo_shell

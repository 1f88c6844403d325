#include "sniff.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"

namespace kivo_opc::detail {

namespace {

constexpr std::string_view kCompoundSig = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// An encrypted Office document is a compound file whose directory names the stream
// "EncryptedPackage" (in UTF-16LE, as every directory entry name is written).
constexpr std::string_view kEncryptedPackageName =
    std::string_view("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);

bool starts_with_nocase(std::string_view bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && kivo::ascii_iequals(bytes.substr(0, prefix.size()), prefix);
}

// Plain text: valid UTF-8 without control characters other than tab, line feed,
// carriage return and form feed, judged on the first 4 KiB. A character cut by that
// limit is dropped (at most three bytes).
bool looks_like_text(std::string_view bytes) {
  constexpr std::size_t kHead = 4096;
  std::string_view head = bytes.substr(0, kHead);
  for (int cut = 0; cut < 3 && bytes.size() > kHead && !kivo::utf8::is_utf8(head); ++cut) head.remove_suffix(1);
  if (!kivo::utf8::is_utf8(head)) return false;
  return std::none_of(head.begin(), head.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || u == 0x7F;
  });
}

std::string describe(std::string_view bytes) {
  if (bytes.empty()) return "an empty file";
  struct Magic {
    std::string_view prefix;
    std::string_view what;
  };
  static constexpr std::array<Magic, 9> kMagic = {{
      {"%PDF-", "a PDF document"},
      {"{\\rtf", "an RTF document"},
      {"\x89PNG\r\n\x1A\n", "a PNG image"},
      {"\xFF\xD8\xFF", "a JPEG image"},
      {"GIF8", "a GIF image"},
      {"\x1F\x8B", "a gzip stream"},
      {"Rar!\x1A\x07", "a RAR archive"},
      {"7z\xBC\xAF\x27\x1C", "a 7-Zip archive"},
      {"\xEF\xBB\xBF", ""},  // a byte-order mark: judged by what follows
  }};
  std::string_view body = bytes;
  for (const Magic& m : kMagic) {
    if (!body.starts_with(m.prefix)) continue;
    if (!m.what.empty()) return std::string(m.what);
    body.remove_prefix(m.prefix.size());
  }
  std::string_view trimmed = body.substr(std::min(body.find_first_not_of(" \t\r\n"), body.size()));
  if (starts_with_nocase(trimmed, "<!doctype html") || starts_with_nocase(trimmed, "<html"))
    return "an HTML document";
  if (trimmed.starts_with("<?xml") || trimmed.starts_with('<')) {
    if (looks_like_text(body)) return "an XML document";
  }
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; })) return "only zero bytes";
  if (looks_like_text(body)) return "plain text";
  std::string hex;
  const std::size_t n = std::min<std::size_t>(bytes.size(), 8);
  for (std::size_t i = 0; i < n; ++i)
    hex += fmt::format("{}{:02x}", i ? " " : "", static_cast<unsigned char>(bytes[i]));
  return fmt::format("unknown data beginning with {}", hex);
}

}  // namespace

bool is_compound_file(std::string_view bytes) { return bytes.starts_with(kCompoundSig); }

std::optional<error::OpcError> not_a_package(std::string_view bytes) {
  using error::OpcError;
  if (bytes.starts_with("PK")) return std::nullopt;
  if (is_compound_file(bytes)) {
    const bool encrypted = bytes.find(kEncryptedPackageName) != std::string_view::npos;
    return OpcError(OpcError::CompoundFile{encrypted});
  }
  return OpcError(OpcError::NotAPackage{describe(bytes)});
}

}  // namespace kivo_opc::detail

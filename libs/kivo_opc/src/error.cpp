/*
 * Turns an OpcError into one line of English for the user. display_text switches on the error's
 * code and formats the matching variant alternative. Every entry, part or name it shows goes
 * through quote_name: the raw bytes are made UTF-8, wrapped in double quotes, and quotes,
 * backslashes, common controls and each character that is_printable rejects are written as
 * escapes, so a name cannot hide or fake text in the message.
 */
#include "kivo_opc/error.h"

#include <cstdint>

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "text.h"

namespace kivo_opc::detail {

namespace {

// Characters that a name shown to the user must not carry raw: controls, separators
// other than the plain space, invisible format characters, private use and noncharacters.
bool is_printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD) return false;
  if (c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F)) return false;
  if ((c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF) return false;
  if ((c >= 0x0600 && c <= 0x0605) || c == 0x061C || c == 0x06DD || c == 0x070F || c == 0x180E) return false;
  // c >= 0xF0000 rejects every code point from there up to 0x10FFFF.
  if ((c >= 0xE000 && c <= 0xF8FF) || (c >= 0xFFF9 && c <= 0xFFFB) || c >= 0xF0000) return false;
  // The mask catches the last two code points of every plane, e.g. 0x1FFFE and 0x10FFFF, not only
  // 0xFFFE and 0xFFFF.
  if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) return false;
  return true;
}

}  // namespace

std::string quote_name(std::string_view name) {
  // Invalid byte sequences are replaced first, so the loop below walks whole decoded characters.
  const std::string text = kivo::utf8::to_utf8_lossy(name);
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto [cp, length, valid] = kivo::utf8::decode(text, i);  // always valid after to_utf8_lossy
    i += length;
    switch (cp) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (is_printable(cp)) {
          kivo::utf8::append(out, cp);
        } else {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(cp));
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace kivo_opc::detail

namespace kivo_opc::error {

namespace {

// Eight zero-padded lowercase digits: 0x1A gives "0x0000001a".
std::string hex32(std::uint32_t v) { return fmt::format("0x{:08x}", v); }

std::string range(const ByteRange& r) { return fmt::format("({}, {})", r.start, r.end); }

}  // namespace

// Each case reads, with std::get, the alternative named by its code. Entry and part names are
// quoted, while reasons and messages carried by the error are inserted as they stand.
std::string OpcError::display_text() const {
  using detail::quote_name;
  switch (code()) {
    case OpcErrc::Truncated: {
      const auto& e = std::get<Truncated>(value);
      return fmt::format("truncated: at={} need={} have={}", e.at, e.need, e.have);
    }
    case OpcErrc::NoEocd:
      return "no end-of-central-directory record";
    case OpcErrc::BadSignature: {
      const auto& e = std::get<BadSignature>(value);
      return fmt::format("bad signature at {}: expected {}, found {}", e.at, hex32(e.expected), hex32(e.found));
    }
    case OpcErrc::MultiDisk:
      return "multi-disk zip not supported";
    case OpcErrc::Zip64:
      return fmt::format("zip64: {}", std::get<Zip64>(value).reason);
    case OpcErrc::Overlap: {
      const auto& e = std::get<Overlap>(value);
      return fmt::format("overlapping segments {} and {}", range(e.a), range(e.b));
    }
    case OpcErrc::UnsupportedMethod: {
      const auto& e = std::get<UnsupportedMethod>(value);
      return fmt::format("unsupported compression method {} for entry {}", e.method, quote_name(e.entry));
    }
    case OpcErrc::Inflate:
      return fmt::format("inflate failed for entry {}", quote_name(std::get<Inflate>(value).entry));
    case OpcErrc::SizeMismatch: {
      const auto& e = std::get<SizeMismatch>(value);
      return fmt::format("size mismatch for {}: expected {}, actual {}", quote_name(e.entry), e.expected, e.actual);
    }
    case OpcErrc::CrcMismatch: {
      const auto& e = std::get<CrcMismatch>(value);
      return fmt::format("crc mismatch for {}: expected {}, actual {}", quote_name(e.entry), hex32(e.expected),
                         hex32(e.actual));
    }
    case OpcErrc::PartNotFound:
      return fmt::format("part not found: {}", quote_name(std::get<PartNotFound>(value).name));
    case OpcErrc::Arithmetic:
      return "offset arithmetic overflow";
    case OpcErrc::SaveRefused: {
      const auto& e = std::get<SaveRefused>(value);
      return fmt::format("save refused for {}: {}", quote_name(e.entry), e.reason);
    }
    case OpcErrc::Xml: {
      const auto& e = std::get<Xml>(value);
      return fmt::format("xml error in {} at {}: {}", quote_name(e.part), e.at, e.message);
    }
    case OpcErrc::CompoundFile:
      return std::get<CompoundFile>(value).encrypted
                 ? "encrypted file: the document is password-protected and cannot be opened"
                 : "compound binary file: the document is encrypted or in the old binary format and cannot be "
                   "opened";
    case OpcErrc::NotAPackage:
      return fmt::format("not a ZIP package: found {}", std::get<NotAPackage>(value).found);
  }
  // Reached only when code() matches no case above; the panic stops here rather than falling off
  // the end of a function that must return a string.
  kivo::panicf("OpcError có mã không hợp lệ: {}", static_cast<int>(code()));
}

}  // namespace kivo_opc::error

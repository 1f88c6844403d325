// The error type of the XML layer.
#pragma once

#include <cstdint>
#include <string>

#include <fmt/core.h>

namespace kivo_xmltree {

enum class XmlErrc : std::uint8_t {
  Xml,             // the part is too large, or the tokenizer refused it (at, msg)
  Unclosed,        // input ended with an element open (at: start tag of the outermost open element)
  UnmatchedEnd,    // an end tag with no element open (at)
  TooDeep,         // nesting limit reached (at: first byte of the refused start tag, depth)
  NotWmlDocument,  // the document part's root is not w:document (found)
  Mce,             // the markup-compatibility scan failed (msg)
};

/// Where parsing failed or what was found instead. Only the fields of the code are meaningful.
struct XmlError {
  XmlErrc code = XmlErrc::Xml;
  std::uint64_t at = 0;     // byte offset from the first byte of the part (byte-order mark included)
  std::uint64_t depth = 0;  // TooDeep: the nesting limit
  std::string msg;          // Xml: the tokenizer's text; Mce: the scan's error text
  std::string found;        // NotWmlDocument: the root's name in brace notation

  static XmlError xml(std::uint64_t at, std::string msg);
  static XmlError unclosed(std::uint64_t at);
  static XmlError unmatched_end(std::uint64_t at);
  static XmlError too_deep(std::uint64_t at, std::uint64_t depth);
  static XmlError not_wml_document(std::string found);
  static XmlError mce(std::string msg);

  /// The message shown to users, e.g. "xml error at 12: end tag </b> does not match <a>".
  std::string display_text() const;

  /// The variant and its fields, e.g. `TooDeep { at: 3, depth: 768 }`, for logs and test output.
  std::string debug_text() const;

  friend bool operator==(const XmlError&, const XmlError&) = default;
};

}  // namespace kivo_xmltree

/// Formats as the display text.
template <>
struct fmt::formatter<kivo_xmltree::XmlError> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const kivo_xmltree::XmlError& e, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display_text(), ctx);
  }
};

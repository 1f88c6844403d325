// Start tags read again on demand, and the name and value helpers behind them.
//
// Nothing here fails: a tag that cannot be lexed, an absent attribute, a value
// that does not decode or does not parse all give an absent optional, and the
// caller falls back to its default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo_xmltree {

/// One attribute as written: the qualified key and the bytes between the quotes,
/// neither unescaped nor normalised.
struct TagAttr {
  std::string key;
  std::string value;

  friend bool operator==(const TagAttr&, const TagAttr&) = default;
};

/// A start tag (or empty-element tag) lexed from its bytes by XmlTree::read_tag.
struct ParsedTag {
  std::string name;             // qualified name as written, e.g. "w:p"
  std::vector<TagAttr> attrs;   // every well-formed attribute in written order, xmlns declarations included

  /// The part of the name after its last colon, or the whole name.
  std::string_view local_name() const;

  /// True when the local name equals `local`.
  bool is(std::string_view local) const;

  // Attribute lookups. `local` is matched against the part of each key after its
  // last colon (so w:val, w14:val and val all match "val"); keys beginning with
  // "xmlns" never match. The first match wins, even when its value fails to decode.

  /// The value unescaped with tree::unescape_value; nothing when absent or undecodable.
  std::optional<std::string> attr(std::string_view local) const;
  /// The raw value bytes, a view into this tag.
  std::optional<std::string_view> attr_raw(std::string_view local) const;
  /// The key as written and the raw value, views into this tag.
  std::optional<std::pair<std::string_view, std::string_view>> attr_entry(std::string_view local) const;
  /// "1"/"true" and "0"/"false" after trimming Unicode white space; anything else is nothing.
  std::optional<bool> attr_bool(std::string_view local) const;
  /// Nothing when the attribute is absent or undecodable; otherwise tree::u32_or of the
  /// untrimmed text, so a malformed value gives the clamped default.
  /// Requires min <= max (stops the program otherwise).
  std::optional<std::uint32_t> attr_u32_or(std::string_view local, std::uint32_t def, std::uint32_t min,
                                           std::uint32_t max) const;
  /// A trimmed decimal integer with optional sign, within [min, max].
  std::optional<std::int64_t> attr_i64_in(std::string_view local, std::int64_t min, std::int64_t max) const;
  /// An untrimmed decimal float, finite and within [min, max].
  std::optional<float> attr_f32_in(std::string_view local, float min, float max) const;

  friend bool operator==(const ParsedTag&, const ParsedTag&) = default;
};

namespace tree {

/// The part of a qualified name after its last colon, or the whole input.
std::string_view local_name(std::string_view qname);

/// (prefix, local) split at the first colon; without a colon the prefix is empty.
std::pair<std::string_view, std::string_view> split_name(std::string_view qname);

/// Appends what the reference `name` (the bytes between "&" and ";") stands for:
/// one of the five predefined entities, or a character reference "#digits" or
/// "#xhex" to a character other than 0 and the surrogates, at most 10FFFF. False,
/// with nothing appended, for any other name.
bool append_reference(std::string& out, std::string_view name);

/// Appends `literal` (text as written, no references) with each CR LF pair and each
/// lone CR read as one LF, as XML 1.0 reads line ends.
void append_line_ends_normalized(std::string& out, std::string_view literal);

/// Decodes the five predefined entities and decimal/hex character references, and
/// reads each CR LF pair and lone CR written raw as one LF; a reference to CR stays
/// a CR. Nothing when the bytes are not UTF-8, an ampersand is not closed by a semicolon,
/// the entity is another one, or a character reference is malformed or names 0,
/// a surrogate or a value above 10FFFF.
std::optional<std::string> unescape_value(std::string_view bytes);

/// The text as a decimal unsigned 32-bit number ("+" allowed, nothing else), or
/// `def` when it does not parse; then clamped to [min, max].
/// Requires min <= max: stops the program otherwise.
std::uint32_t u32_or(std::string_view text, std::uint32_t def, std::uint32_t min, std::uint32_t max);

/// The first character not allowed in an XML 1.0 document (outside tab, LF, CR,
/// 20-D7FF, E000-FFFD, 10000-10FFFF). Bytes that are not UTF-8 would break the
/// part as well: the first invalid sequence is reported as U+FFFD. Nothing when
/// every character is allowed.
std::optional<char32_t> first_illegal_xml_char(std::string_view text);

}  // namespace tree
}  // namespace kivo_xmltree

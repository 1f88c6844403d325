// A small XML pull tokenizer that reports the exact byte span of every token.
//
// Contract: the reader never copies, decodes or resolves anything. Names and
// attribute values are views into the input. Each entity or character
// reference in text is an event of its own and is never resolved; text is
// delivered untrimmed; an empty-element tag is one event. Every event carries
// the half-open byte range [start, end) of its token, so consecutive events
// tile the input without gaps.
//
// Not checked here: attribute syntax (AttributeReader reads a tag's attributes
// on demand), "--" inside comments, characters XML forbids and UTF-8 validity.
// A leading byte-order mark is text to the reader; callers skip it.
//
// The input must stay alive while the reader and the views it hands out are used.
// Hostile input ends in an error or End: the reader never recurses and every scan
// is linear in the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kivo_xmlpull {

enum class EventKind : std::uint8_t {
  StartTag,  // <a ...>
  EmptyTag,  // <a .../>
  EndTag,    // </a>
  Text,      // character data between markup and references (untrimmed)
  CData,     // <![CDATA[ ... ]]>, markers included
  Reference, // &name; or &#N; or &#xH; in text, never resolved
  Comment,   // <!-- ... -->
  XmlDecl,   // <?xml ...?>: a processing instruction whose target is exactly "xml"
  Pi,        // any other processing instruction
  Doctype,   // <!DOCTYPE ...>, internal subset included
  End,       // end of input; start == end == input length. Open elements are not an
             // error here: callers that need every element closed check depth().
};

struct Event {
  EventKind kind = EventKind::End;
  std::uint32_t start = 0;  // first byte of the token
  std::uint32_t end = 0;    // byte after the token: the reader's position after this event
  std::string_view name;    // tags: the qualified name as written; Pi: the target; else empty
};

struct PullError {
  std::uint64_t at = 0;     // byte offset where the fault was found (inside or at the start of the failing token)
  std::string message;      // lower-case developer text, e.g. "end tag </b> does not match <a>"
};

struct Options {
  bool check_end_names = true;  // an end tag must name the element it closes
  bool namespace_aware = false; // track xmlns scopes; bind xml and xmlns; refuse reserved-prefix misuse
};

/// Pull reader over one XML document or fragment held in memory.
/// Inputs of 2^32 bytes or more are refused by the first call to next().
class Reader {
public:
  explicit Reader(std::string_view input, Options options = {});

  /// The next token. After End or an error, further calls repeat the same result.
  /// Errors: malformed markup, an ampersand in text that does not begin a reference,
  /// an end tag with no open element or (when checked) with another name, and in
  /// namespace-aware mode an invalid declaration (binding xml to another URI, declaring
  /// xmlns, binding another prefix or the default namespace to the xml or xmlns URI,
  /// binding a prefix to the empty URI) or more than 256 declarations in one tag.
  /// Malformed attributes are not looked at here (AttributeReader reports them), and
  /// unbound prefixes are not an error: callers decide with lookup_namespace().
  /// The reader never recurses; its own stack grows with the nesting depth.
  [[nodiscard]] std::expected<Event, PullError> next();

  /// Byte offset after the last token read.
  std::uint32_t position() const { return m_pos; }

  /// Number of open elements.
  std::size_t depth() const { return m_open.size(); }

  /// Namespace-aware mode only: the URI bound to `prefix` (empty = default namespace)
  /// in the scopes in force for the last tag returned (for an end tag: the scope of the
  /// element it closes); "xml" and "xmlns" are always bound. Nothing when the prefix is
  /// not declared. The view is the declaration's raw value, valid as long as the input.
  std::optional<std::string_view> lookup_namespace(std::string_view prefix) const;

private:
  struct Binding {
    std::string_view prefix;
    std::string_view uri;     // raw attribute value (declarations with references are kept raw)
  };
  struct OpenElement {
    std::string_view name;
    std::uint32_t bindings_before; // size of m_bindings before this element's declarations
  };

  enum class Fault : std::uint8_t {
    TooLarge, LoneLessThan, BadMarkupStart, BadReference, BadTagName, UnclosedTag, LessThanInTag,
    UnclosedQuote, EndTagWithoutName, UnclosedEndTag, BadEndTag, EndTagWithoutOpen, EndTagMismatch,
  };
  // The hot path (text, references, tags) is inline in detail/reader_inline.h;
  // errors and the rare markup kinds stay out of line.
  [[gnu::cold]] std::expected<Event, PullError> fail(Fault fault, std::uint64_t at, std::string_view name = {},
                                                      std::string_view other = {});
  std::expected<Event, PullError> fail_with(std::uint64_t at, std::string message);
  std::expected<Event, PullError> read_markup();
  std::expected<Event, PullError> read_reference();
  std::expected<Event, PullError> read_start_tag();
  std::expected<Event, PullError> read_end_tag();
  std::expected<Event, PullError> read_pi();
  std::expected<Event, PullError> read_declaration();
  std::optional<PullError> declare_namespaces(std::string_view tag);

  std::string_view m_input;
  Options m_options;
  std::uint32_t m_pos = 0;
  std::vector<OpenElement> m_open;
  std::vector<Binding> m_bindings;
  bool m_checked_size = false;
  std::optional<PullError> m_error;
  bool m_pending_pop = false;  // scope of the last empty-element or end tag ends at the next event
  std::uint32_t m_pending_bindings = 0;
};

/// Lexes the start or empty-element tag at the very beginning of `bytes`, as
/// Reader::next would, without a reader: its event (start 0, name, end after
/// ">"), or nothing when the bytes do not begin with a well-formed tag. Bytes
/// after the tag are not looked at; namespace declarations are not checked.
inline std::optional<Event> lex_start_tag(std::string_view bytes);

/// One attribute as written: the qualified name and the raw bytes between the quotes.
struct Attribute {
  std::string_view key;
  std::string_view value;
};

struct AttrError {
  std::string message;  // e.g. "duplicate attribute w:val", "attribute x has no value"
};

/// Reads the attributes of one start tag or empty-element tag (the bytes from "<" to ">").
/// A malformed item (no "=", no value, an unquoted value, an unclosed quote) is reported
/// as an error and reading goes on after it; an unclosed quote runs to the end of the tag.
class AttributeReader {
public:
  AttributeReader(std::string_view tag_bytes, bool check_duplicates);

  /// The next attribute, an error for a malformed one, or nothing at the end of the tag.
  [[nodiscard]] std::optional<std::expected<Attribute, AttrError>> next();

private:
  std::string_view m_tag;
  std::size_t m_pos = 0;
  std::size_t m_end = 0;       // end of the attribute area ("/>" or ">" excluded)
  bool m_check_duplicates;
  std::vector<std::string_view> m_seen;
  std::unordered_set<std::string_view> m_seen_set;  // used once a tag has many attributes
};

}  // namespace kivo_xmlpull

#include "kivo_xmlpull/detail/reader_inline.h"  // IWYU pragma: export

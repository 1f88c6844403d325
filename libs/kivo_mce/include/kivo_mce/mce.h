// Markup compatibility (ECMA-376 Part 3): finding mc:AlternateContent blocks and
// choosing the branch a consumer must use.
//
// scan() reads a part's bytes once with a namespace-aware pull reader of its own,
// independent of any XML tree, and lists every top-level AlternateContent block with
// the byte spans of the block and its branches. choose() applies the selection rule
// of ECMA-376 Part 3 §10.2.1 to one block. Ignorable, ProcessContent and
// MustUnderstand are not handled here.
//
// Offsets are byte offsets into the part as given, a leading UTF-8 byte-order mark
// included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo_mce {

/// The markup-compatibility namespace of ECMA-376 Part 3 (59 bytes).
inline constexpr std::string_view kMcNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

/// Half-open byte range [first, second) of the part.
using ByteSpan = std::pair<std::uint32_t, std::uint32_t>;

/// Namespace URIs a consumer understands; compared whole, byte for byte.
using NamespaceSet = std::set<std::string, std::less<>>;

/// One mc:Choice of a block.
struct AltBranch {
  std::vector<std::string> requires_tokens;            // the Requires attribute split at white space, as written
  std::vector<std::optional<std::string>> namespaces;  // per token: URI bound to its prefix at the Choice, or absent
  std::uint32_t start = 0;                             // "<" of the mc:Choice start tag
  std::uint32_t end = 0;                               // just past ">" of its end tag (or of the self-closed tag)

  bool operator==(const AltBranch&) const = default;
};

/// One mc:AlternateContent element that is not inside another block.
struct AltContentBlock {
  std::optional<ByteSpan> fallback;  // span of the mc:Fallback element; the last one wins
  std::vector<AltBranch> branches;   // the mc:Choice elements in document order
  std::uint32_t start = 0;           // "<" of the mc:AlternateContent start tag
  std::uint32_t end = 0;             // just past ">" of its end tag

  bool operator==(const AltContentBlock&) const = default;
};

enum class MceErrc : std::uint8_t {
  Unclosed,  // an AlternateContent block is still open at the end of the part
  Xml,       // the pull reader failed
};

/// Failure of scan(); display_text() is the message.
struct MceError {
  MceErrc code = MceErrc::Xml;
  std::uint64_t at = 0;  // Unclosed: start of the open block; Xml: where the reader stood
  std::string msg;       // Xml: the reader's own message; empty for Unclosed

  std::string display_text() const;
  bool operator==(const MceError&) const = default;
};

/// The branch choose() selects.
struct Chosen {
  enum class Kind : std::uint8_t {
    Choice,    // branches[index]
    Fallback,  // the block's mc:Fallback
    Nothing,   // no Choice qualifies and there is no Fallback
  };
  Kind kind = Kind::Nothing;
  std::size_t index = 0;  // Choice only: index into AltContentBlock::branches

  static Chosen choice(std::size_t index) { return {Kind::Choice, index}; }
  static Chosen fallback() { return {Kind::Fallback, 0}; }
  static Chosen nothing() { return {Kind::Nothing, 0}; }
  bool operator==(const Chosen&) const = default;
};

/// Lists the top-level AlternateContent blocks of a part in document order.
/// A self-closed AlternateContent and blocks nested inside a branch get no entry.
/// Fails with Unclosed when the part ends inside a block, and with Xml on malformed
/// markup, a reserved-prefix misuse, or a start tag declaring more than 256
/// namespaces. Unbound prefixes are no error. No partial list is returned.
[[nodiscard]] std::expected<std::vector<AltContentBlock>, MceError> scan(std::string_view part);

/// The first Choice whose every required namespace is bound and understood; else
/// the Fallback when the block has one; else Nothing. An empty set never picks a Choice.
[[nodiscard]] Chosen choose(const AltContentBlock& block, const NamespaceSet& understood);

}  // namespace kivo_mce

// Find and replace over the document: matches in the live paragraphs (optionally
// inside a selection), in header and footer parts given as bytes, and the records
// that a replace-all takes and answers.
//
// Hits carry the revision at which they were found; a replace-all with hits of
// another revision is refused, so a replace never lands on text that moved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_find/matcher.h"
#include "kivo_find/replace.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc {
class EditDoc;
}

namespace kivo_doc::find {

using kivo_find::FindQuery;
using kivo_find::replace::ReplaceOutcome;

/// One match in the body: characters [start, end) of flat paragraph `para`.
struct FindHit {
  std::uint64_t para = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const FindHit&, const FindHit&) = default;
};

/// The hits of one search in document order and the revision it ran at.
struct FindResults {
  std::vector<FindHit> hits;
  std::uint64_t revision = 0;
};

namespace found {

/// Why a replace-all changed nothing.
enum class ReplaceRefused : std::uint8_t {
  StaleRevision,   // the hits were found at another revision
  DisallowedText,  // the replacement holds a character the editor refuses
  NoEditableHit,   // no hit could be replaced, in the body or in a header or footer
};

/// The variant's name, e.g. "StaleRevision".
std::string_view debug_text(ReplaceRefused refused);

}  // namespace found

using found::ReplaceRefused;

/// The live paragraphs of a document as search units: (flat index, editing text).
class DocFindSource final : public kivo_find::matcher::FindSource {
public:
  explicit DocFindSource(const EditDoc& doc) : m_doc(doc) {}
  std::vector<std::pair<std::uint64_t, std::string>> units() const override;

private:
  const EditDoc& m_doc;
};

namespace hf_replace {

/// Where one character of a raw-XML paragraph text comes from.
struct Mapped {
  kivo_xmltree::NodeId node;  // the text element
  std::size_t start = 0;      // its bytes in the part, end exclusive; a reference spans the whole reference
  std::size_t end = 0;
  friend bool operator==(const Mapped&, const Mapped&) = default;
};
/// Produced by the reading (a tab or a break) or not editable in place.
struct Unmapped {
  friend bool operator==(const Unmapped&, const Unmapped&) = default;
};
using CharSpan = std::variant<Mapped, Unmapped>;

/// One edit of a part's bytes: [start, end) becomes `bytes` (start == end inserts).
struct ByteEdit {
  std::string bytes;
  std::size_t start = 0;
  std::size_t end = 0;
};

/// Appends the paragraph elements ("p" of any prefix) at and below `start`, in
/// document order, not descending into a paragraph nor into a "Fallback" branch.
void collect_paragraph_nodes(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId start,
                             std::vector<kivo_xmltree::NodeId>& out);

/// Appends the paragraph's text and exactly one span per appended character.
void paragraph_text_and_spans(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId para, std::string& text,
                              std::vector<CharSpan>& spans);

/// The replace-all of one header or footer part: the new bytes when something was
/// replaced, with the counts. Nothing is replaced in a part that does not parse.
struct PartReplace {
  std::optional<std::string> bytes;
  ReplaceOutcome outcome;
};
PartReplace replace_in_part(std::string_view bytes, const FindQuery& query, std::string_view replacement,
                            bool preserve_case);

}  // namespace hf_replace

namespace alt_content {

/// A match in another part: the part's name and the text around the match.
struct AltHit {
  std::string part;
  std::string snippet;  // up to 30 characters each side, white space runs made one space, trimmed
  friend bool operator==(const AltHit&, const AltHit&) = default;
};

/// The matches of `query` in each (name, bytes) part, in part, paragraph and match
/// order. A part that does not parse gives no hits.
std::vector<AltHit> find_in_alt_content(const std::vector<std::pair<std::string, std::string>>& parts,
                                        const FindQuery& query);

}  // namespace alt_content

}  // namespace kivo_doc::find

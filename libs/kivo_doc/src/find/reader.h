// Reading paragraph text straight from a part's raw XML, for find and replace in
// header and footer parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kivo_doc/find.h"

namespace kivo_doc::find::reader {

using hf_replace::CharSpan;
using hf_replace::Mapped;
using hf_replace::Unmapped;

/// What the reading knows of one character beyond its span.
struct CharInfo {
  /// Spans of the same character in the Fallback branches of the alternate content
  /// that holds it, when those branches read as the same text.
  std::vector<CharSpan> twins;
  /// Inside alternate content whose Fallback reads differently: editing it in one
  /// branch only would make the branches disagree.
  bool lone_branch = false;
};

/// One paragraph read: its text, one span and one info per character, and the
/// character offsets where a paragraph nested in it (a text box) begins or ends.
struct ParaText {
  std::string text;
  std::vector<CharSpan> spans;
  std::vector<CharInfo> info;
  std::vector<std::uint32_t> cuts;  // ascending; matches never run across one
};

void read_paragraph(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId para, ParaText& out);

/// Calls f(start, end) for each stretch [start, end) of the text between cuts.
template <typename F>
void for_each_segment(const ParaText& p, std::uint32_t length, F&& f) {
  std::uint32_t from = 0;
  for (const auto cut : p.cuts) {
    if (cut > from && cut <= length) f(from, cut);
    if (cut > from) from = std::min(cut, length);
  }
  if (length > from) f(from, length);
}

}  // namespace kivo_doc::find::reader

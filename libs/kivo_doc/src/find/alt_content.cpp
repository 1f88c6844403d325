// Matches in other parts (headers and footers) with a snippet of their context.
#include "kivo_base/utf8.h"
#include "kivo_text/utf8.h"
#include "reader.h"

namespace kivo_doc::find::alt_content {

namespace {

// The number of characters of context kept on each side of a match.
constexpr std::uint32_t kContext = 30;

// Encodes chars[from, to) and joins the non-empty whitespace-separated pieces with single spaces.
// This drops line breaks and leading or trailing space from the snippet.
std::string snippet_of(const std::vector<char32_t>& chars, std::uint32_t from, std::uint32_t to) {
  std::string raw;
  for (std::uint32_t i = from; i < to; ++i) kivo_text::utf8::append(raw, chars[i]);
  std::string out;
  for (const auto piece : kivo::utf8::split_white_space(raw)) {
    if (piece.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    out.append(piece);
  }
  return out;
}

}  // namespace

// Each entry of `parts` pairs a name, which is copied into every hit, with the part's bytes. A
// part that fails to parse, or has no root, is skipped without an error.
std::vector<AltHit> find_in_alt_content(const std::vector<std::pair<std::string, std::string>>& parts,
                                        const FindQuery& query) {
  std::vector<AltHit> hits;
  const auto needle = kivo_find::matcher::Needle::compile(query);
  if (!needle) return hits;  // a pattern that does not compile finds nothing anywhere
  for (const auto& [name, bytes] : parts) {
    auto tree = kivo_xmltree::XmlTree::parse(bytes);
    if (!tree || !tree->root()) continue;
    std::vector<kivo_xmltree::NodeId> paras;
    hf_replace::collect_paragraph_nodes(*tree, *tree->root(), paras);
    for (const auto para : paras) {
      reader::ParaText read;
      reader::read_paragraph(*tree, para, read);
      // The text is decoded into code points so that match offsets and context bounds count
      // characters rather than bytes.
      std::vector<char32_t> chars;
      chars.reserve(read.spans.size());
      for (std::size_t i = 0; i < read.text.size();) {
        const auto d = kivo_text::utf8::decode(std::string_view(read.text).substr(i));
        chars.push_back(d.cp);
        i += d.len;
      }
      const auto length = static_cast<std::uint32_t>(chars.size());
      // Each segment is searched on its own, so a match never spans two segments.
      reader::for_each_segment(read, length, [&](std::uint32_t seg_start, std::uint32_t seg_end) {
        std::string segment;
        for (std::uint32_t i = seg_start; i < seg_end; ++i) kivo_text::utf8::append(segment, chars[i]);
        for (const auto& [s, e] : needle->find_in(segment)) {
          const std::uint32_t start = seg_start + s;
          const std::uint32_t end = seg_start + e;
          // For example, a match at 10..14 in a 100-character paragraph gives a snippet over
          // 0..44. A match starting at 50 starts its snippet at 20.
          const std::uint32_t from = start > kContext ? start - kContext : 0;
          const std::uint32_t to = std::min(length, end + kContext);
          hits.push_back(AltHit{name, snippet_of(chars, from, to)});
        }
      });
    }
  }
  return hits;
}

}  // namespace kivo_doc::find::alt_content

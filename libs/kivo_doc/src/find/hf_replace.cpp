// Replace-all in a header or footer part, by editing its bytes in place.
#include <algorithm>
#include <unordered_set>

#include "kivo_find/replace.h"
#include "kivo_text/utf8.h"
#include "kivo_xmltree/tag.h"
#include "reader.h"

namespace kivo_doc::find::hf_replace {

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

// The two namespace URIs taken as WordprocessingML, one for the transitional main namespace and
// one for the strict one.
constexpr std::string_view kWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
// The leading space lets the attribute follow the tag name or the last attribute directly.
constexpr std::string_view kPreserve = " xml:space=\"preserve\"";

/// The plan of one part: its byte edits, the text elements already examined for
/// xml:space, and its counts.
struct HfPlan {
  // Each edit replaces a byte range of the unchanged part. All edits are sorted and applied in one
  // pass at the end.
  std::vector<ByteEdit> edits;
  // A text element gets at most one xml:space edit, even when several matches touch it.
  std::unordered_set<NodeId> space_checked;
  std::uint32_t replaced = 0;
  std::uint32_t skipped = 0;
};

// Only &, < and > are escaped, because the result goes into element content and not into an
// attribute value.
std::string escape_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

/// The parent of every element, for resolving prefixes of text elements.
std::vector<std::uint32_t> parents_of(const XmlTree& tree) {
  // Indexed by element number. The root and any element that is no element's child keep the
  // sentinel, and the upward walk stops there.
  constexpr std::uint32_t none = 0xFFFFFFFFu;
  std::vector<std::uint32_t> parent(tree.elems().size(), none);
  for (std::uint32_t e = 0; e < tree.elems().size(); ++e)
    for (const auto& c : tree.children(NodeId{e}))
      if (c.is_elem()) parent[c.node().value] = e;
  return parent;
}

/// Whether the text element is WordprocessingML's, where a tab is an element of its own.
bool is_word_text(const XmlTree& tree, const std::vector<std::uint32_t>& parent, NodeId t) {
  const auto tag = tree.read_tag(t);
  if (!tag) return false;
  const auto [prefix, local] = kivo_xmltree::tree::split_name(tag->name);
  // An unprefixed name looks up the default declaration "xmlns", and a name such as "w:t" looks up
  // "xmlns:w". The nearest element declaring that key decides, and with no declaration the answer
  // is false.
  const std::string key = local.empty() || tag->name.find(':') == std::string::npos
                              ? std::string("xmlns")
                              : "xmlns:" + std::string(prefix);
  for (std::uint32_t e = t.value; e != 0xFFFFFFFFu; e = parent[e]) {
    const auto at = tree.read_tag(NodeId{e});
    // An element whose tag cannot be read is passed over, and the walk goes on to its parent.
    if (!at) continue;
    for (const auto& a : at->attrs) {
      if (a.key != key) continue;
      const auto uri = kivo_xmltree::tree::unescape_value(a.value);
      return uri && (*uri == kWordMain || *uri == kWordStrict);
    }
  }
  return false;
}

/// Makes sure a text element keeps its spaces, once per element.
void ensure_preserve(const XmlTree& tree, NodeId t, HfPlan& plan) {
  // insert reports false for an element already seen, so a repeat call returns at once.
  if (!plan.space_checked.insert(t).second) return;
  const auto& rec = tree.elem(t);
  // Only elements whose start tag, and end tag if any, are spans of the source bytes are edited.
  // Otherwise nothing is added.
  if (!rec.start.is_span() || (rec.end && !rec.end->is_span())) return;
  const auto tag = tree.read_tag(t);
  if (!tag) return;
  const std::string_view raw = tree.tag_bytes(rec.start);
  const std::size_t base = rec.start.start();
  for (const auto& a : tag->attrs) {
    // Looks only at an xml:space attribute, not at a namespace declaration. If the value is
    // already "preserve" nothing is done. Otherwise the quoted value is rewritten in the raw
    // bytes; for `<w:t xml:space="default">` the bytes between the quotes become "preserve".
    if (a.key.starts_with("xmlns") || kivo_xmltree::tree::local_name(a.key) != "space") continue;
    if (a.value == "preserve") return;
    const auto at = raw.find("xml:space");
    if (at == std::string_view::npos) return;
    const auto eq = raw.find('=', at);
    if (eq == std::string_view::npos) return;
    const auto open = raw.find_first_of("\"'", eq);
    if (open == std::string_view::npos) return;
    const auto close = raw.find(raw[open], open + 1);
    if (close == std::string_view::npos) return;
    plan.edits.push_back(ByteEdit{"preserve", base + open + 1, base + close});
    return;
  }
  // With no such attribute, it is inserted before ">", or before "/>" in an empty element. For
  // `<w:t/>` (size 6), gt is 5, raw[4] is '/', so it goes in at 4, giving `<w:t
  // xml:space="preserve"/>`.
  const std::size_t gt = raw.size() - 1;
  const std::size_t at = raw.size() >= 2 && raw[raw.size() - 2] == '/' ? gt - 1 : gt;
  plan.edits.push_back(ByteEdit{std::string(kPreserve), base + at, base + at});
}

/// The replacement as bytes for a text element: escaped, and in WordprocessingML
/// each TAB written as a tab element between two pieces of text.
std::string replacement_bytes(const XmlTree& tree, NodeId t, bool word_text, std::string_view text) {
  // Each tab closes the current text element, writes a tab element with the same prefix, and
  // reopens a text element that keeps spaces. For example, "a\tb" in w:t becomes
  // `a</w:t><w:tab/><w:t xml:space="preserve">b`.
  if (!word_text || text.find('\t') == std::string_view::npos) return escape_text(text);
  const auto tag = tree.read_tag(t);
  const std::string qname = tag ? tag->name : std::string("w:t");
  const auto colon = qname.rfind(':');
  const std::string tab = colon == std::string::npos ? "tab" : qname.substr(0, colon + 1) + "tab";
  std::string out;
  std::size_t from = 0;
  while (true) {
    const auto at = text.find('\t', from);
    out += escape_text(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    out += "</" + qname + "><" + tab + "/><" + qname + std::string(kPreserve) + ">";
    from = at + 1;
  }
  return out;
}

/// The byte ranges of characters [start, last) of one reading, joined per element.
struct ByteRange {
  NodeId node;
  std::size_t start;
  std::size_t end;
};
// Adjacent spans of the same element are joined. For example, [10,11) and [11,13) in one node
// become [10,13), while a span in another node starts a new range.
std::vector<ByteRange> ranges_of(const std::vector<const Mapped*>& spans) {
  std::vector<ByteRange> out;
  for (const auto* m : spans) {
    if (!out.empty() && out.back().node == m->node && out.back().end == m->start) {
      out.back().end = m->end;
      continue;
    }
    out.push_back(ByteRange{m->node, m->start, m->end});
  }
  return out;
}

void plan_ranges(const XmlTree& tree, const std::vector<std::uint32_t>& parent, const std::vector<ByteRange>& ranges,
                 std::string_view replacement, HfPlan& plan) {
  // Each touched element is made to keep its spaces, so spaces at the edges of the edited text
  // survive. The whole replacement goes into the first range and later ranges are emptied, so the
  // new text lands where the match began.
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    ensure_preserve(tree, ranges[k].node, plan);
    std::string bytes;
    if (k == 0) bytes = replacement_bytes(tree, ranges[k].node, is_word_text(tree, parent, ranges[k].node), replacement);
    plan.edits.push_back(ByteEdit{std::move(bytes), ranges[k].start, ranges[k].end});
  }
}

}  // namespace

// An unparsable part or a query that does not compile returns no bytes and zero counts.
PartReplace replace_in_part(std::string_view bytes, const FindQuery& query, std::string_view replacement,
                            bool preserve_case) {
  PartReplace result;
  auto parsed = XmlTree::parse(std::string(bytes));
  if (!parsed || !parsed->root()) return result;
  const XmlTree& tree = *parsed;
  const auto needle = kivo_find::matcher::Needle::compile(query);
  if (!needle) return result;
  const auto parent = parents_of(tree);
  std::vector<NodeId> paras;
  // Collection stops at each paragraph and skips Fallback branches. The text of a nested paragraph
  // is read as part of its enclosing paragraph, with cuts around it.
  collect_paragraph_nodes(tree, *tree.root(), paras);
  HfPlan plan;
  for (const auto para : paras) {
    reader::ParaText read;
    reader::read_paragraph(tree, para, read);
    const auto length = static_cast<std::uint32_t>(read.spans.size());
    // byte_at holds one byte offset per character plus the end offset, so a character range [a, b)
    // maps to bytes [byte_at[a], byte_at[b]).
    std::vector<std::size_t> byte_at;  // byte offset of each character of the text, and its end
    byte_at.reserve(length + 1);
    for (std::size_t i = 0; i < read.text.size();) {
      byte_at.push_back(i);
      i += kivo_text::utf8::decode(std::string_view(read.text).substr(i)).len;
    }
    byte_at.push_back(read.text.size());
    if (byte_at.size() != static_cast<std::size_t>(length) + 1) continue;  // cannot happen: one span per character
    // Matches are searched per segment between cuts and shifted by the segment's start into
    // paragraph offsets.
    reader::for_each_segment(read, length, [&](std::uint32_t seg_start, std::uint32_t seg_end) {
      const std::string_view segment =
          std::string_view(read.text).substr(byte_at[seg_start], byte_at[seg_end] - byte_at[seg_start]);
      for (const auto& [s, e] : needle->find_in(segment)) {
        const std::uint32_t start = seg_start + s;
        // The end is clamped to the paragraph's length. A match left empty is counted as skipped.
        const std::uint32_t last = std::min(seg_start + e, length);
        if (last <= start) {
          ++plan.skipped;
          continue;
        }
        std::vector<const Mapped*> primary;
        bool editable = true;
        // The first character fixes how many branches the match must be edited in, and every later
        // character must have the same count.
        std::size_t twin_count = read.info[start].twins.size();
        for (std::uint32_t i = start; i < last && editable; ++i) {
          const auto* m = std::get_if<Mapped>(&read.spans[i]);
          const auto& info = read.info[i];
          // Every character must be editable in place, in every branch it stands in.
          if (m == nullptr || info.lone_branch || info.twins.size() != twin_count) editable = false;
          for (const auto& twin : info.twins)
            if (!std::holds_alternative<Mapped>(twin)) editable = false;
          if (editable) primary.push_back(m);
        }
        if (!editable) {
          ++plan.skipped;
          continue;
        }
        // The matched text is sliced through byte_at so the case adaptation sees exactly the
        // matched characters.
        const std::string matched(read.text.substr(byte_at[start], byte_at[last] - byte_at[start]));
        const std::string text =
            preserve_case ? kivo_find::replace::preserve_case(matched, replacement) : std::string(replacement);
        plan_ranges(tree, parent, ranges_of(primary), text, plan);
        // The same text is written into each twin branch k, so the alternate branches still read
        // alike afterwards.
        for (std::size_t k = 0; k < twin_count; ++k) {
          std::vector<const Mapped*> twin;
          for (std::uint32_t i = start; i < last; ++i) twin.push_back(&std::get<Mapped>(read.info[i].twins[k]));
          plan_ranges(tree, parent, ranges_of(twin), text, plan);
        }
        ++plan.replaced;
      }
    });
  }
  result.outcome.skipped = plan.skipped;
  // With no edits, no bytes are returned, but the skips are still reported and replaced stays
  // zero.
  if (plan.edits.empty()) return result;
  // Sorted by (start, end). An xml:space edit lies inside a start tag, before that element's text,
  // so it sorts ahead of the text edits.
  std::stable_sort(plan.edits.begin(), plan.edits.end(),
                   [](const ByteEdit& a, const ByteEdit& b) { return std::pair(a.start, a.end) < std::pair(b.start, b.end); });
  std::string out;
  out.reserve(bytes.size() + plan.edits.size() * 8);
  std::size_t at = 0;
  for (const auto& edit : plan.edits) {
    // An edit that starts before the previous one ended, or a malformed range, gives up the whole
    // part. Every planned replacement is then counted as skipped.
    if (edit.start < at || edit.end < edit.start || edit.end > bytes.size()) {
      // Overlapping edits: the part is given up whole.
      result.outcome.skipped += plan.replaced;
      return result;
    }
    // Copies the unchanged bytes between the previous edit and this one.
    out.append(bytes.substr(at, edit.start - at));
    out += edit.bytes;
    at = edit.end;
  }
  out.append(bytes.substr(at));
  result.outcome.replaced = plan.replaced;
  if (plan.replaced > 0) result.bytes = std::move(out);
  return result;
}

}  // namespace kivo_doc::find::hf_replace

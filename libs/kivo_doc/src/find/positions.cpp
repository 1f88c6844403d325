// Paragraph text read from raw XML with the source bytes of each character.
#include <algorithm>

#include "kivo_base/utf8.h"
#include "kivo_text/utf8.h"
#include "kivo_xmltree/tag.h"
#include "reader.h"

namespace kivo_doc::find {

namespace reader {
namespace {

using kivo_xmltree::ChildKind;
using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;
namespace tree_fn = kivo_xmltree::tree;

// Deeper nesting than a parsed tree allows cannot occur; the bound keeps the walk
// from growing without limit on a tree built some other way.
constexpr std::size_t kMaxDepth = 1024;

std::string_view local_of(const XmlTree& tree, NodeId id, std::optional<kivo_xmltree::ParsedTag>& tag) {
  tag = tree.read_tag(id);
  return tag ? tag->local_name() : std::string_view{};
}

void append_unmapped(ParaText& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = kivo_text::utf8::decode(text.substr(i));
    kivo_text::utf8::append(out.text, d.cp);
    out.spans.emplace_back(Unmapped{});
    out.info.emplace_back();
    i += d.len;
  }
}

// One text piece of a "t" element: mapped character by character when the bytes
// allow it, else unmapped.
void read_text_piece(const XmlTree& tree, NodeId t, std::uint32_t start, std::uint32_t end, ParaText& out) {
  const std::string_view raw = tree.bytes(start, end);
  constexpr std::string_view cdata_open = "<![CDATA[", cdata_close = "]]>";
  if (raw.starts_with(cdata_open) && raw.ends_with(cdata_close) &&
      raw.size() >= cdata_open.size() + cdata_close.size()) {
    // A CDATA section's text is what stands between its markers, taken as it is.
    const auto inner = raw.substr(cdata_open.size(), raw.size() - cdata_open.size() - cdata_close.size());
    if (kivo::utf8::is_utf8(inner)) append_unmapped(out, inner);
    return;
  }
  const auto decoded = tree_fn::unescape_value(raw);
  if (!decoded) return;
  bool mappable = raw.find('<') == std::string_view::npos;  // a CDATA section is not mapped
  std::string walked;
  std::vector<Mapped> spans;
  if (mappable) {
    for (std::size_t i = 0; i < raw.size() && mappable;) {
      if (raw[i] == '&') {
        const auto semi = raw.find(';', i);
        if (semi == std::string_view::npos) {
          mappable = false;
          break;
        }
        std::string one;
        if (!tree_fn::append_reference(one, raw.substr(i + 1, semi - i - 1)) ||
            kivo_text::utf8::scalar_count(one) != 1) {
          mappable = false;
          break;
        }
        walked += one;
        spans.push_back(Mapped{t, start + i, start + semi + 1});
        i = semi + 1;
        continue;
      }
      const auto d = kivo_text::utf8::decode(raw.substr(i));
      if (d.cp == 0xFFFD && d.len == 1) {  // not UTF-8
        mappable = false;
        break;
      }
      walked.append(raw.substr(i, d.len));
      spans.push_back(Mapped{t, start + i, start + i + d.len});
      i += d.len;
    }
  }
  if (!mappable || walked != *decoded) {
    append_unmapped(out, *decoded);
    return;
  }
  out.text += walked;
  for (const auto& s : spans) {
    out.spans.emplace_back(s);
    out.info.emplace_back();
  }
}

struct Walker {
  const XmlTree& tree;
  ParaText& out;
  NodeId root;

  std::uint32_t chars() const { return static_cast<std::uint32_t>(out.spans.size()); }

  void children(NodeId id, std::size_t depth) {
    for (const auto& c : tree.children(id))
      if (c.is_elem()) element(c.node(), depth + 1);
  }

  void element(NodeId id, std::size_t depth) {
    if (depth > kMaxDepth) return;
    std::optional<kivo_xmltree::ParsedTag> tag;
    const std::string_view local = local_of(tree, id, tag);
    if (!tag) {
      children(id, depth);
      return;
    }
    if (local == "t") {
      for (const auto& c : tree.children(id))
        if (c.kind == ChildKind::Span && !c.raw) read_text_piece(tree, id, c.start, c.end, out);
      return;
    }
    if (local == "tab") {
      append_unmapped(out, "\t");
      return;
    }
    if (local == "br" || local == "cr") {
      append_unmapped(out, "\n");
      return;
    }
    if (local == "pPr" || local == "rPr" || local == "Fallback") return;
    if (local == "p" && id != root) {
      // A paragraph of a text box: its text joins the anchor paragraph's, but no
      // match may run from one into the other.
      out.cuts.push_back(chars());
      children(id, depth);
      out.cuts.push_back(chars());
      return;
    }
    if (local == "AlternateContent") {
      alternate(id, depth);
      return;
    }
    children(id, depth);
  }

  // The Choice branches are read as the text; the first Fallback is read apart and,
  // when it reads the same, its spans become the twins of the Choice characters, so
  // a replacement can change both branches alike.
  void alternate(NodeId id, std::size_t depth) {
    const std::uint32_t mark = chars();
    std::optional<NodeId> fallback;
    for (const auto& c : tree.children(id)) {
      if (!c.is_elem()) continue;
      std::optional<kivo_xmltree::ParsedTag> tag;
      if (local_of(tree, c.node(), tag) == "Fallback") {
        if (!fallback) fallback = c.node();
        continue;
      }
      element(c.node(), depth + 1);
    }
    const std::uint32_t end = chars();
    if (end == mark) return;
    ParaText shadow;
    if (fallback) {
      Walker inner{tree, shadow, root};
      inner.children(*fallback, depth + 1);
    }
    const std::string_view choice_text =
        std::string_view(out.text).substr(kivo_text::utf8::byte_offset(out.text, mark));
    const bool same = fallback && shadow.text == choice_text && shadow.spans.size() == end - mark;
    for (std::uint32_t i = mark; i < end; ++i) {
      auto& info = out.info[i];
      if (!same) {
        // No Fallback at all leaves nothing to disagree with.
        if (fallback) info.lone_branch = true;
        continue;
      }
      const auto& twin = shadow.info[i - mark];
      info.twins.push_back(shadow.spans[i - mark]);
      info.twins.insert(info.twins.end(), twin.twins.begin(), twin.twins.end());
      if (twin.lone_branch) info.lone_branch = true;
    }
  }
};

}  // namespace

void read_paragraph(const XmlTree& tree, NodeId para, ParaText& out) {
  Walker walker{tree, out, para};
  walker.element(para, 0);
}

}  // namespace reader

namespace hf_replace {

void collect_paragraph_nodes(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId start,
                             std::vector<kivo_xmltree::NodeId>& out) {
  // Depth first with an explicit stack of (element, next child index).
  std::vector<std::pair<kivo_xmltree::NodeId, std::size_t>> stack;
  auto visit = [&](kivo_xmltree::NodeId id) {
    const auto tag = tree.read_tag(id);
    if (tag) {
      const auto local = tag->local_name();
      if (local == "p") {
        out.push_back(id);
        return;
      }
      if (local == "Fallback") return;
    }
    stack.emplace_back(id, 0);
  };
  visit(start);
  while (!stack.empty()) {
    auto& [id, next] = stack.back();
    const auto kids = tree.children(id);
    while (next < kids.size() && !kids[next].is_elem()) ++next;
    if (next == kids.size()) {
      stack.pop_back();
      continue;
    }
    const auto child = kids[next++].node();
    visit(child);
  }
}

void paragraph_text_and_spans(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId para, std::string& text,
                              std::vector<CharSpan>& spans) {
  reader::ParaText read;
  reader::read_paragraph(tree, para, read);
  text += read.text;
  spans.insert(spans.end(), read.spans.begin(), read.spans.end());
}

}  // namespace hf_replace
}  // namespace kivo_doc::find

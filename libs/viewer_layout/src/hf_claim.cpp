/*
 * Measures the height that header or footer content takes when laid out at a given width.
 * hf_content_height finds the w:hdr or w:ftr root, rewrites it as a w:document with a w:body and
 * removes content-control wrappers with unwrap_content_controls. wrapped_flow_height then parses
 * the result and lays out each body paragraph and table on a scratch page, adding up the heights.
 * Both return a pair of the height and the after-spacing still pending from a final paragraph, and
 * {0, 0} for input they cannot use.
 */
#include "viewer_layout/hf_claim.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "kivo_base/utf8.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/para_flow.h"
#include "viewer_layout/para_page.h"
#include "viewer_layout/table_flow.h"

namespace viewer::layout::hf_claim {

namespace {

using kivo_wml::model::Paragraph;
using kivo_wml::model::Table;
using kivo_xmltree::node::Node;

// A paragraph counts as framed when any of its kept property children is a framePr tag; framed
// paragraphs add no height.
bool has_frame(const kivo_xmltree::XmlTree& tree, const Paragraph& p) {
  if (!p.p_pr) return false;
  for (const auto& [pos, id] : p.p_pr->kept)
    if (auto tag = tree.read_tag(id); tag && tag->is("framePr")) return true;
  return false;
}

// One tag of the text at `lt`: its qualified name, whether it closes, whether it
// is empty, whether it carries attributes, and the position after it.
struct TagAt {
  std::string_view qname;
  bool closing = false, empty = false, bare = true;
  std::size_t end = 0;
};

// `lt` must index a '<'; the name runs until whitespace, '/' or '>', e.g. "<w:sdtPr/>" gives qname
// "w:sdtPr", empty and bare, and "</w:sdt>" gives closing and bare. There is no result when no '>'
// follows.
std::optional<TagAt> tag_at(std::string_view t, std::size_t lt) {
  TagAt r;
  std::size_t i = lt + 1;
  if (i < t.size() && t[i] == '/') {
    r.closing = true;
    ++i;
  }
  const std::size_t ns = i;
  while (i < t.size() && t[i] != '>' && t[i] != '/' && t[i] != ' ' && t[i] != '\t' && t[i] != '\n' && t[i] != '\r') ++i;
  r.qname = t.substr(ns, i - ns);
  const std::size_t gt = t.find('>', i);
  if (gt == std::string_view::npos) return std::nullopt;
  std::string_view rest = t.substr(i, gt - i);
  // A '/' just before '>' marks a self-closing tag and is taken off before the attribute test, so
  // "<x/>" is still bare.
  r.empty = !rest.empty() && rest.back() == '/';
  if (r.empty) rest.remove_suffix(1);
  r.bare = rest.find_first_not_of(" \t\r\n") == std::string_view::npos;
  r.end = gt + 1;
  return r;
}

// The part after the last colon, e.g. "w:sdt" gives "sdt"; a name without a prefix is returned
// whole.
std::string_view local_of(std::string_view q) {
  const auto c = q.rfind(':');
  return c == std::string_view::npos ? q : q.substr(c + 1);
}

}  // namespace

// Copies the text but drops the open and close tags of bare sdt and sdtContent elements, keeping
// what they hold, and drops bare sdtPr elements together with their content up to the first
// matching close tag. Tags that carry attributes are always copied.
std::string unwrap_content_controls(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  bool strip_props = true;
  std::size_t i = 0;
  while (i < t.size()) {
    const std::size_t lt = t.find('<', i);
    if (lt == std::string_view::npos) break;
    out.append(t.substr(i, lt - i));
    const auto tag = tag_at(t, lt);
    if (!tag) {
      // A tag with no '>' stops the scan; rewinding to the '<' lets the tail copy below keep the
      // rest unchanged.
      i = lt;
      break;
    }
    const std::string_view local = local_of(tag->qname);
    // Only an opening sdtPr is stripped, and only while no earlier sdtPr has lacked its closing
    // tag.
    if (tag->bare && !tag->closing && local == "sdtPr" && strip_props) {
      if (tag->empty) {
        i = tag->end;
        continue;
      }
      // The close tag is built from the same qualified name, so the prefix must match, e.g.
      // "<w:sdtPr>" is closed by "</w:sdtPr>".
      const std::string close = "</" + std::string(tag->qname) + ">";
      const std::size_t at = t.find(close, tag->end);
      if (at == std::string_view::npos) {
        strip_props = false;  // no closing tag: keep the rest as written
        out.append(t.substr(lt, tag->end - lt));
      } else {
        i = at + close.size();
        continue;
      }
    } else if (tag->bare && !tag->empty && (local == "sdt" || local == "sdtContent")) {
      // dropped
    } else {
      out.append(t.substr(lt, tag->end - lt));
    }
    i = tag->end;
  }
  if (i < t.size()) out.append(t.substr(i));
  return out;
}

// Parse or build failures, or a document without a body, give {0, 0}. The numbering counters and
// the pending gap carry over from item to item, so list numbers and spacing between paragraphs add
// up as in the body. The scratch page is reset after each item so that no laid-out content builds
// up.
std::pair<float, float> wrapped_flow_height(Engine& engine, std::string_view document, float width) {
  auto tree = kivo_xmltree::XmlTree::parse(std::string(document));
  if (!tree) return {0.0f, 0.0f};
  auto doc = kivo_wml::model::Document::build(*tree);
  if (!doc || !doc->value.body) return {0.0f, 0.0f};
  // When para_flow::debug_flag reports this flag as set, each item's height change is printed to
  // stderr.
  const bool dbg = para_flow::debug_flag("O5_DBG_HF");
  float y = 0.0f;
  kivo_numbering::Counters counters;
  PendGap gap;
  Page scratch;
  bool table_last = false;
  for (const auto& [pos, item] : doc->value.body->value.items) {
    if (const auto* p = std::get_if<Node<Paragraph>>(&item)) {
      if (has_frame(*tree, p->value)) continue;
      const float before = y;
      // place_para_virtual answers the new y, not a height, so y is replaced rather than
      // increased.
      y = para_flow::place_para_virtual(engine, *tree, p->value, 0.0f, width, scratch, y, gap, std::nullopt, counters);
      scratch = Page{};
      table_last = false;
      if (dbg) std::fputs(fmt::format("  HFPARA \u0394={:.0f} (y={:.0f})\n", y - before, y).c_str(), stderr);
    } else if (const auto* t = std::get_if<Node<Table>>(&item)) {
      // A paragraph's pending after-spacing is added before a table, and the gap is then cleared
      // so the table starts fresh.
      if (gap.has_prev && gap.after > 0.0f) y += gap.after;
      gap = PendGap{};
      std::vector<CaretLine> carets;
      y += table_flow::layout_table_virtual(engine, *tree, t->value, width, scratch, nullptr, carets, counters);
      scratch = Page{};
      table_last = true;
      if (dbg) std::fputs(fmt::format("  HFTBL \u0394\u2192 (y={:.0f})\n", y).c_str(), stderr);
    }
  }
  // The trailing value is the last paragraph's after-spacing; it is zero when a table comes last
  // or nothing set a gap.
  const float trailing = table_last || !gap.has_prev ? 0.0f : gap.after;
  return {y, trailing};
}

// Bytes that are not UTF-8 give {0, 0}. A header root is looked for first and a footer root only
// when none is found.
std::pair<float, float> hf_content_height(Engine& engine, std::string_view bytes, float width) {
  if (!kivo::utf8::is_utf8(bytes)) return {0.0f, 0.0f};
  std::string_view open = "<w:hdr", close = "</w:hdr>";
  std::size_t start = bytes.find(open);
  if (start == std::string_view::npos) {
    open = "<w:ftr";
    close = "</w:ftr>";
    start = bytes.find(open);
  }
  if (start == std::string_view::npos) return {0.0f, 0.0f};
  const std::size_t gt = bytes.find('>', start);
  // The last closing tag is used, so the content is everything between the root's '>' and that
  // tag.
  const std::size_t end = bytes.rfind(close);
  if (gt == std::string_view::npos || end == std::string_view::npos || end <= gt) return {0.0f, 0.0f};
  // Everything before the root, such as an XML declaration, is kept. The root's name becomes
  // w:document while its attributes stay as written, e.g. `<w:hdr a="1"><w:p/></w:hdr>` becomes
  // `<w:document a="1"><w:body><w:p/></w:body></w:document>`.
  std::string text(bytes.substr(0, start));
  text += "<w:document";
  text += bytes.substr(start + open.size(), gt - start - open.size());
  text += "><w:body>";
  text += unwrap_content_controls(bytes.substr(gt + 1, end - gt - 1));
  text += "</w:body></w:document>";
  return wrapped_flow_height(engine, text, width);
}

}  // namespace viewer::layout::hf_claim

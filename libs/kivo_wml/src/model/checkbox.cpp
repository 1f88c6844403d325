/*
 * Recognizes two checkbox forms. One is a structured document tag whose properties hold a
 * checkbox. The other is a legacy form field spread over a begin run, an instrText run reading
 * FORMCHECKBOX and an end run, with bookmark starts and ends allowed between them. Elements are
 * matched by local name only, with no namespace check. The recognizers return the node ids of the
 * pieces (state element, glyph text, field runs) with the state read, stored in both state and
 * state_read.
 */
#include "kivo_wml/model/checkbox.h"

#include "kivo_base/ascii.h"
#include "kivo_base/utf8.h"
#include "kivo_wml/model/run.h"

namespace kivo_wml::model::checkbox {

namespace {

using kivo_xmltree::Child;

// The name is copied into hold so the returned view outlives the parsed tag; the view stays valid
// only until hold is assigned again.
std::optional<std::string_view> local_of(const XmlTree& tree, const Child& child, std::string& hold) {
  if (!child.is_elem()) return std::nullopt;
  auto tag = tree.read_tag(child.node());
  if (!tag) return std::nullopt;
  hold = std::string(tag->local_name());
  return std::string_view(hold);
}

// An unreadable tag counts as no match.
bool has_local(const XmlTree& tree, NodeId id, std::string_view name) {
  auto tag = tree.read_tag(id);
  return tag && tag->local_name() == name;
}

/// The fldCharType of a run's field-character content, when the run holds one.
std::optional<std::string> fld_char_type(const XmlTree& tree, NodeId run) {
  const auto c = run_content_child(tree, run);
  if (!c) return std::nullopt;
  auto tag = tree.read_tag(*c);
  if (!tag || tag->local_name() != "fldChar") return std::nullopt;
  return tag->attr("fldCharType");
}

/// The text a run's instrText content holds, when it holds one.
std::optional<std::string> instr_text(const XmlTree& tree, NodeId run) {
  const auto c = run_content_child(tree, run);
  if (!c || !has_local(tree, *c, "instrText")) return std::nullopt;
  return read_text(tree, *c);
}

bool is_run(const XmlTree& tree, std::span<const Child> children, std::size_t i) {
  return i < children.size() && children[i].is_elem() && has_local(tree, children[i].node(), "r");
}

}  // namespace

std::optional<NodeId> find_child_by_local(const XmlTree& tree, NodeId node, std::string_view name) {
  for (const auto& child : tree.children(node))
    if (child.is_elem() && has_local(tree, child.node(), name)) return child.node();
  return std::nullopt;
}

// Any non-element child gives nothing. Otherwise the run's single content element is its only
// child, or its second child when the first is rPr. Any other shape also gives nothing.
std::optional<NodeId> run_content_child(const XmlTree& tree, NodeId run) {
  const auto children = tree.children(run);
  for (const auto& c : children)
    if (!c.is_elem()) return std::nullopt;
  if (children.size() == 1) return children[0].node();
  if (children.size() == 2 && has_local(tree, children[0].node(), "rPr")) return children[1].node();
  return std::nullopt;
}

// Returns the index of the first child from start on that is neither bookmarkStart nor
// bookmarkEnd, or children.size(). For example, [r, bookmarkStart, bookmarkEnd, r] from 1 appends
// two nodes and returns 3.
std::size_t consume_bookmarks(const XmlTree& tree, std::span<const Child> children, std::size_t start,
                              std::vector<NodeId>& nodes) {
  std::size_t i = start;
  std::string hold;
  for (; i < children.size(); ++i) {
    const auto local = local_of(tree, children[i], hold);
    if (!local || (*local != "bookmarkStart" && *local != "bookmarkEnd")) break;
    nodes.push_back(children[i].node());
  }
  return i;
}

std::optional<bool> on_off_val(const XmlTree& tree, NodeId node) {
  auto tag = tree.read_tag(node);
  if (!tag) return std::nullopt;
  // ECMA-376 Part 1, §17.17.4: an on/off element without val is on.
  if (!tag->attr_raw("val")) return true;
  const auto v = tag->attr("val");
  if (!v) return std::nullopt;
  // Any other word, such as "yes", gives nothing rather than off, and the caller picks the
  // fallback.
  if (*v == "1" || *v == "true" || *v == "on") return true;
  if (*v == "0" || *v == "false" || *v == "off") return false;
  return std::nullopt;
}

// Parses val as hexadecimal with an optional leading '+'. It then rejects zero, surrogates and
// values past U+10FFFF. For example, "2612" gives 0x2612, and "D800" or "+" give nothing.
std::optional<std::uint32_t> hex_glyph(const XmlTree& tree, NodeId node) {
  auto tag = tree.read_tag(node);
  if (!tag) return std::nullopt;
  const auto v = tag->attr("val");
  if (!v) return std::nullopt;
  std::string_view s = *v;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : s) {
    const int d = kivo::hex_digit_value(c);
    if (d < 0) return std::nullopt;
    n = n * 16 + static_cast<std::uint64_t>(d);
    // Stopping once the value passes 32 bits keeps the next n * 16 within 64 bits, however many
    // digits follow.
    if (n > 0xFFFFFFFFu) return std::nullopt;
  }
  if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

// Only direct w:r children of the content are searched, and the first one holding a t wins.
std::optional<NodeId> find_glyph_text(const XmlTree& tree, NodeId content) {
  for (const auto& child : tree.children(content)) {
    if (!child.is_elem() || !has_local(tree, child.node(), "r")) continue;
    if (auto t = find_child_by_local(tree, child.node(), "t")) return t;
  }
  return std::nullopt;
}

// Needs sdtPr, checkbox, a checked element with a readable on/off value, both state elements and
// sdtContent. A missing checkedState gives nothing, while a present one with a bad val falls back
// to a default glyph. glyph_text may be absent.
std::optional<SdtCheckbox> recognize_sdt(const XmlTree& tree, NodeId sdt) {
  const auto sdt_pr = find_child_by_local(tree, sdt, "sdtPr");
  if (!sdt_pr) return std::nullopt;
  const auto box = find_child_by_local(tree, *sdt_pr, "checkbox");
  if (!box) return std::nullopt;
  const auto state_node = find_child_by_local(tree, *box, "checked");
  if (!state_node) return std::nullopt;
  const auto state = on_off_val(tree, *state_node);
  if (!state) return std::nullopt;
  const auto on = find_child_by_local(tree, *box, "checkedState");
  const auto off = find_child_by_local(tree, *box, "uncheckedState");
  if (!on || !off) return std::nullopt;
  // A state glyph that names no usable character (a surrogate, zero, a value past
  // U+10FFFF, no hexadecimal number) falls back to the usual ballot box, so that
  // ticking never writes text that is not UTF-8.
  const auto on_glyph = hex_glyph(tree, *on).value_or(0x2612);
  const auto off_glyph = hex_glyph(tree, *off).value_or(0x2610);
  const auto content = find_child_by_local(tree, sdt, "sdtContent");
  if (!content) return std::nullopt;
  SdtCheckbox item;
  item.sdt = sdt;
  item.state_node = *state_node;
  item.glyph_text = find_glyph_text(tree, *content);
  item.on_glyph = on_glyph;
  item.off_glyph = off_glyph;
  item.state = item.state_read = *state;
  return item;
}

std::optional<FieldCheckbox> recognize_field(const XmlTree& tree, std::span<const Child> children, std::size_t i,
                                             std::size_t& next) {
  // fld_char_type returned "begin", so run_content_child has a value for this run.
  if (!is_run(tree, children, i) || fld_char_type(tree, children[i].node()) != "begin") return std::nullopt;
  const NodeId begin = children[i].node();
  const NodeId fld_char = *run_content_child(tree, begin);
  const auto data = tree.children(fld_char);
  // The fldChar must hold exactly one child, and it must be ffData.
  if (data.size() != 1 || !data[0].is_elem() || !has_local(tree, data[0].node(), "ffData")) return std::nullopt;
  const auto cb = find_child_by_local(tree, data[0].node(), "checkBox");
  if (!cb) return std::nullopt;

  const auto k = find_child_by_local(tree, *cb, "checked");
  const auto d = find_child_by_local(tree, *cb, "default");
  std::optional<bool> state;
  if (k) state = on_off_val(tree, *k);
  // checked wins over default. When neither yields a state, the field reads unchecked below.
  if (!state && d) state = on_off_val(tree, *d);

  FieldCheckbox item;
  item.nodes.push_back(begin);
  const std::size_t j = consume_bookmarks(tree, children, i + 1, item.nodes);
  if (!is_run(tree, children, j)) return std::nullopt;
  const auto instr = instr_text(tree, children[j].node());
  // The instruction is trimmed, then compared case-sensitively: " FORMCHECKBOX " matches,
  // "formcheckbox" does not.
  if (!instr || kivo::utf8::trim_white_space(*instr) != "FORMCHECKBOX") return std::nullopt;
  item.nodes.push_back(children[j].node());
  const std::size_t m = consume_bookmarks(tree, children, j + 1, item.nodes);
  if (!is_run(tree, children, m) || fld_char_type(tree, children[m].node()) != "end") return std::nullopt;
  item.nodes.push_back(children[m].node());

  item.check_box = *cb;
  item.state_node = k;
  item.state = item.state_read = state.value_or(false);
  // next is set only on success, to the index just past the end run.
  next = m + 1;
  return item;
}

}  // namespace kivo_wml::model::checkbox

/*
 * Reads a w:drawing element into a Drawing record. The record says whether the drawing is inline
 * or anchored and holds its extent, name and graphic; for anchors it also holds wrap, effect
 * extent and positions. The file also finds a drawing inside the chosen Choice of an
 * AlternateContent. It builds a text box's paragraphs by opening namespace scopes along the path
 * from a starting element to the box content, then reusing the block builder. Elements are matched
 * by local name and unreadable tags are skipped. Malformed numbers fall back to 0 or nothing
 * rather than failing.
 */
#include "kivo_wml/model/drawing.h"

#include <algorithm>
#include <array>
#include <limits>

#include "kivo_base/number.h"
#include "kivo_base/utf8.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/model/txbx.h"

namespace kivo_wml::model::drawing {

namespace {

using kivo_xmltree::ParsedTag;

/// How far below the chosen Choice a drawing is looked for, and how far below the
/// starting element a text box's content may lie.
constexpr std::uint32_t kAltSearchDepth = 8;
// Bounds the recursion in collect_path, counted in levels below the starting element.
constexpr std::uint32_t kTxbxPathDepth = 16;

/// The element children of `id` whose start tag reads, with that tag, in order.
template <typename Visit>
void for_each_readable_child(const XmlTree& tree, NodeId id, Visit&& visit) {
  for (const auto& c : tree.children(id)) {
    if (!c.is_elem()) continue;
    auto tag = tree.read_tag(c.node());
    // The visitor returns false to stop the walk early.
    if (tag && !visit(c.node(), *tag)) return;
  }
}

/// The raw bytes between an element's tags, trimmed; none when the tags were
/// replaced or the bytes are not UTF-8. Markup inside is part of the text.
std::optional<std::string_view> inner_text(const XmlTree& tree, NodeId id) {
  auto raw = tree.inner_raw(id);
  if (!raw || !kivo::utf8::is_utf8(*raw)) return std::nullopt;
  return kivo::utf8::trim_white_space(*raw);
}

/// The boolean attributes of wp:anchor count only when written "1" or "true";
/// "on" is no xsd:boolean and reads as false.
bool flag(const ParsedTag& tag, std::string_view local) {
  const auto v = tag.attr(local);
  return v && (*v == "1" || *v == "true");
}

/// An unsigned 32-bit EMU distance; 0 when absent, not a number or out of range.
std::uint32_t dist(const ParsedTag& tag, std::string_view local) {
  // Any failure to read the attribute gives 0.
  return tag.attr_u32_or(local, 0, 0, std::numeric_limits<std::uint32_t>::max()).value_or(0);
}

std::int64_t coordinate(const ParsedTag& tag, std::string_view local, std::int64_t min, std::int64_t max) {
  // A value that is absent, unreadable or outside [min, max] gives 0.
  return tag.attr_i64_in(local, min, max).value_or(0);
}

std::optional<RelativeFrom> relative_from_word(std::string_view word) {
  // The index in this table is cast to RelativeFrom, so the order must follow the enum; for
  // example, "page" maps to value 6.
  static constexpr std::array<std::string_view, 12> kWords = {
      "character",    "column", "insideMargin", "leftMargin",   "margin", "outsideMargin",
      "page",         "rightMargin", "bottomMargin", "line",   "paragraph", "topMargin"};
  const auto it = std::find(kWords.begin(), kWords.end(), word);
  if (it == kWords.end()) return std::nullopt;
  return static_cast<RelativeFrom>(it - kWords.begin());
}

Anchor read_anchor(const ParsedTag& tag) {
  Anchor a;
  a.behind_doc = flag(tag, "behindDoc");
  a.locked = flag(tag, "locked");
  a.layout_in_cell = flag(tag, "layoutInCell");
  a.allow_overlap = flag(tag, "allowOverlap");
  a.hidden = flag(tag, "hidden");
  a.relative_height = dist(tag, "relativeHeight");
  a.dist_t = dist(tag, "distT");
  a.dist_b = dist(tag, "distB");
  a.dist_l = dist(tag, "distL");
  a.dist_r = dist(tag, "distR");
  return a;
}

/// The wrap an element stands for, or none when it is no wrap element.
std::optional<Wrap> read_wrap(const ParsedTag& tag) {
  const auto local = tag.local_name();
  // An absent or unknown wrapText reads as BothSides.
  const auto side = [&] { return parse_wrap_text(tag.attr("wrapText")); };
  if (local == "wrapNone") return Wrap{wrap::None{}};
  if (local == "wrapSquare")
    return Wrap{wrap::Square{side(), dist(tag, "distT"), dist(tag, "distB"), dist(tag, "distL"), dist(tag, "distR")}};
  if (local == "wrapTight") return Wrap{wrap::Tight{side(), dist(tag, "distL"), dist(tag, "distR")}};
  if (local == "wrapThrough") return Wrap{wrap::Through{side(), dist(tag, "distL"), dist(tag, "distR")}};
  if (local == "wrapTopAndBottom") return Wrap{wrap::TopAndBottom{dist(tag, "distT"), dist(tag, "distB")}};
  return std::nullopt;
}

/// The children only an anchor placement reads.
void read_anchor_child(const XmlTree& tree, NodeId id, const ParsedTag& tag, Anchor& a) {
  if (auto w = read_wrap(tag)) {
    // A later wrap element replaces an earlier one.
    a.wrap = std::move(*w);
    return;
  }
  const auto local = tag.local_name();
  if (local == "effectExtent") {
    a.effect_extent = EffectExtent{coordinate(tag, "l", kMinCoordinate, kMaxCoordinate),
                                   coordinate(tag, "t", kMinCoordinate, kMaxCoordinate),
                                   coordinate(tag, "r", kMinCoordinate, kMaxCoordinate),
                                   coordinate(tag, "b", kMinCoordinate, kMaxCoordinate)};
  } else if (local == "positionH") {
    // A missing or unknown relativeFrom defaults to Column horizontally and to Paragraph
    // vertically.
    a.position_h = parse_pos(tree, id, tag, RelativeFrom::Column);
  } else if (local == "positionV") {
    a.position_v = parse_pos(tree, id, tag, RelativeFrom::Paragraph);
  }
}

// Depth-first, so the first match wins; depth counts levels, and depth 0 matches only from == to.
// Nodes are pushed as the recursion unwinds. For example, from → a → to with depth 2 yields [to,
// a, from].
bool collect_path(const XmlTree& tree, NodeId from, NodeId to, std::uint32_t depth, std::vector<NodeId>& reversed) {
  if (from == to) {
    reversed.push_back(from);
    return true;
  }
  if (depth == 0) return false;
  for (const auto& c : tree.children(from)) {
    if (c.is_elem() && collect_path(tree, c.node(), to, depth - 1, reversed)) {
      reversed.push_back(from);
      return true;
    }
  }
  return false;
}

}  // namespace

WrapText parse_wrap_text(std::optional<std::string_view> text) {
  if (text == "left") return WrapText::Left;
  if (text == "right") return WrapText::Right;
  if (text == "largest") return WrapText::Largest;
  return WrapText::BothSides;
}

// A later align or posOffset child replaces an earlier one.
AnchorPos parse_pos(const XmlTree& tree, NodeId id, const ParsedTag& tag, RelativeFrom def) {
  AnchorPos pos;
  const auto word = tag.attr("relativeFrom");
  pos.relative_from = (word ? relative_from_word(*word) : std::nullopt).value_or(def);
  for_each_readable_child(tree, id, [&](NodeId child, const ParsedTag& t) {
    if (t.is("align")) {
      const auto text = inner_text(tree, child);
      pos.align = text ? std::optional<std::string>(*text) : std::nullopt;
    } else if (t.is("posOffset")) {
      const auto text = inner_text(tree, child);
      const auto v = text ? kivo::parse_i64(*text) : std::nullopt;
      // The offset must fit 32 bits: "3000000000" parses but gives no offset.
      const bool fits = v && *v >= std::numeric_limits<std::int32_t>::min() &&
                        *v <= std::numeric_limits<std::int32_t>::max();
      pos.offset = fits ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
    }
    return true;
  });
  return pos;
}

Drawing parse(const XmlTree& tree, NodeId id) {
  Drawing d;
  d.node = id;
  std::optional<std::pair<NodeId, ParsedTag>> placement;
  // Only the first inline or anchor child is used; its tag is moved out, so the visitor takes it
  // by non-const reference.
  for_each_readable_child(tree, id, [&](NodeId child, ParsedTag& tag) {
    if (!tag.is("inline") && !tag.is("anchor")) return true;
    placement.emplace(child, std::move(tag));
    return false;
  });
  // Without a placement, the record has only its node set.
  if (!placement) return d;
  const auto& [place_id, place_tag] = *placement;
  if (place_tag.is("anchor"))
    d.anchor = read_anchor(place_tag);
  else
    d.is_inline = true;

  for_each_readable_child(tree, place_id, [&](NodeId child, const ParsedTag& tag) {
    const auto local = tag.local_name();
    if (local == "docPr") {
      d.doc_pr_name = tag.attr("name");
    } else if (local == "graphic") {
      d.graphic = kivo_dml::model::parse_graphic(tree, child);
    } else if (local == "extent") {
      d.cx = coordinate(tag, "cx", 0, kMaxPositiveCoordinate);
      d.cy = coordinate(tag, "cy", 0, kMaxPositiveCoordinate);
    } else if (d.anchor) {
      read_anchor_child(tree, child, tag, *d.anchor);
    }
    return true;
  });
  return d;
}

std::optional<Drawing> drawing_in_alt(const AltContent& alt, const XmlTree& tree) {
  // Only a chosen Choice leads to a drawing; a chosen Fallback or nothing gives none.
  if (alt.chosen.kind != kivo_mce::Chosen::Kind::Choice) return std::nullopt;
  std::optional<NodeId> choice;
  std::size_t seen = 0;
  for_each_readable_child(tree, alt.node, [&](NodeId child, const ParsedTag& tag) {
    if (!tag.is("Choice")) return true;
    // Choices are counted among readable element children, and the index-th one is taken; index 1
    // picks the second Choice.
    if (seen++ != alt.chosen.index) return true;
    choice = child;
    return false;
  });
  if (!choice) return std::nullopt;
  // Searches up to 8 levels below the Choice for the first element whose local name is drawing.
  const auto found = find_descendant(tree, *choice, kAltSearchDepth);
  if (!found) return std::nullopt;
  return parse(tree, *found);
}

std::optional<NodeId> find_descendant(const XmlTree& tree, NodeId id, std::uint32_t depth) {
  // Children of id are level 1, so depth 0 finds nothing and the drawing element itself is
  // returned when found.
  if (depth == 0) return std::nullopt;
  for (const auto& c : tree.children(id)) {
    if (!c.is_elem()) continue;
    const auto tag = tree.read_tag(c.node());
    if (tag && tag->is("drawing")) return c.node();
    if (auto found = find_descendant(tree, c.node(), depth - 1)) return found;
  }
  return std::nullopt;
}

std::optional<std::vector<NodeId>> path_between(const XmlTree& tree, NodeId from, NodeId to, std::uint32_t depth) {
  std::vector<NodeId> path;
  if (!collect_path(tree, from, to, depth, path)) return std::nullopt;
  std::reverse(path.begin(), path.end());
  return path;
}

// Yields nothing unless content lies within 16 levels below from. The root and every path element,
// including from and content, are opened in order. Only the paragraphs of the built block content
// are kept; tables and other items are dropped, and sectPr is not allowed.
std::vector<Node<Paragraph>> txbx_paragraphs(const XmlTree& tree, NodeId from, NodeId content) {
  std::vector<Node<Paragraph>> out;
  const auto root = tree.root();
  if (!root) return out;
  const auto path = path_between(tree, from, content, kTxbxPathDepth);
  if (!path) return out;

  // Only the declarations of the root and of the path are in scope; those of the
  // elements between the root and `from` are not looked at.
  Ctx ctx = Ctx::over(tree);
  std::size_t pushed = 0;
  const auto pop_all = [&] {
    for (; pushed > 0; --pushed) ctx.scopes.pop();
  };
  // An unreadable root yields no paragraphs.
  if (!open(ctx, *root)) return out;
  ++pushed;
  for (const NodeId step : *path) {
    if (!open(ctx, step)) {
      pop_all();
      return out;
    }
    ++pushed;
  }
  // content was the last path step opened, so its declarations are in scope while its children are
  // built.
  auto [items, kept] = build_block_content(ctx, content, /*allow_sect_pr=*/false);
  // Every scope pushed here is popped before the paragraphs are picked out.
  pop_all();
  for (auto& [pos, item] : items)
    if (auto* p = std::get_if<Node<Paragraph>>(&item)) out.push_back(std::move(*p));
  return out;
}

}  // namespace kivo_wml::model::drawing

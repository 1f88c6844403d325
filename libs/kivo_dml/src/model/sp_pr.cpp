/*
 * Reads shape properties: transform, preset or custom geometry, line, and fill, each later child
 * replacing an earlier one of its kind, with unrecognised children kept by position. Preset
 * geometry keeps only adjust guides of the form "val N". Custom geometry is parsed again from the
 * element's source bytes, so both of its tags must still be spans. parse_fill only classifies a
 * fill element and gives a colour for solid fills alone.
 */
#include "kivo_dml/model/sp_pr.h"

#include "kivo_base/number.h"
#include "kivo_base/utf8.h"
#include "kivo_dml/geom/preset.h"
#include "model/read.h"

namespace kivo_dml::model::sp_pr {

namespace {

// "val N" with N an optional sign and decimal digits, within the 32-bit signed range.
std::optional<std::int64_t> adjust_value(std::string_view fmla) {
  const auto tokens = kivo::utf8::split_white_space(fmla);
  if (tokens.size() < 2 || tokens[0] != "val") return std::nullopt;
  const auto value = kivo::parse_i64(tokens[1]);
  // The range is -2^31 inclusive to 2^31 exclusive: "val 50000" gives 50000, "val 2147483648"
  // gives nothing, and tokens after N are ignored.
  constexpr std::int64_t kI32Limit = std::int64_t{1} << 31;
  if (!value || *value < -kI32Limit || *value >= kI32Limit) return std::nullopt;
  return value;
}

Node<Line> read_line(Ctx& ctx, NodeId id, Opened& ln) {
  Node<Line> out{{}, id, {}, {}, {}};
  Line& line = out.value;
  // w stays optional: when it is absent or outside 0..20116800 it is left empty, with no default.
  line.w = ln.i64_in("w", 0, 20116800);
  line.cap = ln.text("cap");
  line.cmpd = ln.text("cmpd");
  std::vector<Attr> child_attrs;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    // Fills are tested first; any fill element, even one classified as Other, becomes the line's
    // fill and is not kept.
    if (auto fill = parse_fill(ctx.tree, child)) {
      line.fill = std::move(*fill);
      continue;
    }
    std::optional<std::string>* target = nullptr;
    const char* attr = nullptr;
    // Each branch sets both the target field and the attribute name through the comma operator.
    if (ctx.is(child, "prstDash")) target = &line.prst_dash, attr = "val";
    else if (ctx.is(child, "headEnd")) target = &line.head_end, attr = "type";
    else if (ctx.is(child, "tailEnd")) target = &line.tail_end, attr = "type";
    std::optional<std::pair<std::optional<std::string>, std::vector<Attr>>> leaf;
    // leaf_text opens the child, reads it and closes it; a failed open leaves leaf empty, and the
    // child is kept, like an unrecognised one.
    if (target) leaf = ctx.leaf_text(child, attr);
    if (!leaf) {
      out.kept.emplace_back(pos_of(i), child);
      continue;
    }
    *target = std::move(leaf->first);
    // The leaf's leftovers fold into the line's; an absent value still overwrites an earlier one
    // with nothing.
    append_attrs(child_attrs, std::move(leaf->second));
  }
  finish_node(out, ln, std::move(child_attrs));
  return out;
}

}  // namespace

std::optional<Fill> parse_fill(const XmlTree& tree, NodeId id) {
  auto tag = tree.read_tag(id);
  if (!tag) return std::nullopt;
  const auto local = tag->local_name();
  if (local == "noFill") return Fill{FillKind::None, std::nullopt};
  if (local == "solidFill") {
    if (auto color = theme::color::parse_color_spec(tree, id)) return Fill{FillKind::Solid, std::move(color)};
    // A solidFill without a readable colour is still a fill, of kind Other.
    return Fill{FillKind::Other, std::nullopt};
  }
  if (local == "gradFill" || local == "blipFill" || local == "pattFill" || local == "grpFill") {
    return Fill{FillKind::Other, std::nullopt};
  }
  // Any other element is not a fill, so callers go on to try other readings of it.
  return std::nullopt;
}

std::optional<std::pair<Geom, std::vector<Attr>>> parse_preset(Ctx& ctx, NodeId id) {
  OpenScope pg(ctx, id);
  if (!pg) return std::nullopt;
  PresetGeom geom;
  // A missing prst reads as the empty string.
  geom.prst = pg->text("prst").value_or("");
  for (NodeId av : ctx.element_children(id)) {
    if (!ctx.is(av, "avLst")) continue;
    for (NodeId gd : ctx.element_children(av)) {
      auto tag = ctx.tree.read_tag(gd);
      // Guides are read straight from the tree without a scope; gd and avLst elements are never
      // kept.
      if (!tag || !tag->is("gd")) continue;
      auto name = tag->attr("name");
      auto fmla = tag->attr("fmla");
      if (!name || !fmla) continue;
      // A guide whose formula is not "val N" is dropped, and every avLst child of prstGeom
      // contributes.
      if (auto v = adjust_value(*fmla)) geom.av.push_back(geom::Adjust{std::move(*name), *v});
    }
  }
  // Only prstGeom's own leftover attributes are returned; those of avLst and gd are not.
  return std::make_pair(Geom{std::move(geom)}, std::move(pg->attrs));
}

std::optional<Geom> parse_custom(const XmlTree& tree, NodeId id) {
  if (id.value >= tree.elems().size()) return std::nullopt;
  const auto& elem = tree.elem(id);
  // A tag that an edit has rewritten no longer stands in the source bytes.
  if (!elem.start.is_span() || (elem.end && !elem.end->is_span())) return std::nullopt;
  // An element without an end tag ends where its start tag ends; otherwise the span covers the
  // whole element, children included.
  const std::uint32_t end = elem.end ? elem.end->end() : elem.start.end();
  auto geometry = geom::parse_custom_geometry(tree.bytes(elem.start.start(), end));
  if (!geometry) return std::nullopt;
  return Geom{CustomGeom{std::move(*geometry)}};
}

std::optional<Node<SpPr>> parse_sp_pr(Ctx& ctx, NodeId id) {
  OpenScope sp(ctx, id);
  if (!sp) return std::nullopt;
  Node<SpPr> out{{}, id, {}, {}, {}};
  SpPr& props = out.value;
  std::vector<Attr> child_attrs;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    if (ctx.is(child, "xfrm")) {
      props.xfrm = xfrm::parse_xfrm(ctx, child);
    } else if (ctx.is(child, "prstGeom")) {
      // A prstGeom that cannot be opened is neither read nor kept.
      if (auto preset = parse_preset(ctx, child)) {
        props.geom = std::move(preset->first);
        append_attrs(child_attrs, std::move(preset->second));
      }
    } else if (ctx.is(child, "custGeom")) {
      // A custGeom that fails to parse clears any geometry read before it and is then kept.
      props.geom = parse_custom(ctx.tree, child);
      if (!props.geom) out.kept.emplace_back(pos_of(i), child);
    } else if (ctx.is(child, "ln")) {
      OpenScope ln(ctx, child);
      props.ln = read_line(ctx, child, *ln);
    } else if (auto fill = parse_fill(ctx.tree, child)) {
      props.fill = std::move(*fill);
    } else {
      out.kept.emplace_back(pos_of(i), child);
    }
  }
  finish_node(out, *sp, std::move(child_attrs));
  return out;
}

}  // namespace kivo_dml::model::sp_pr

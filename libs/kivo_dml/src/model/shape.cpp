/*
 * Reads a word-processing shape. spPr, style and bodyPr are interpreted, txbx is reduced to the
 * node of its first txbxContent, and other children are kept by position. The text box is built
 * after the loop from the body properties read so far, so it does not matter whether bodyPr comes
 * before or after txbx. Leftover attributes of style and of its reference children are folded into
 * the shape's; bodyPr keeps its leftovers in its own node.
 */
#include "kivo_dml/model/shape.h"

#include <limits>

#include "model/read.h"

namespace kivo_dml::model::shape {

namespace {

constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

// Only "1" and "true" count as on; absence, "0", "false" and any other value are off.
bool on(const std::optional<std::string>& v) { return v && (*v == "1" || *v == "true"); }

// wps:style: the line, fill, effect and font references.
StyleRef read_style(Ctx& ctx, NodeId id, std::vector<Attr>& attrs) {
  StyleRef style;
  for (NodeId child : ctx.element_children(id)) {
    // The colour is read straight from the tree, either the ref element itself or its first colour
    // child, and it consumes no attributes.
    auto color = theme::color::parse_color_spec(ctx.tree, child);
    OpenScope c(ctx, child);
    // A child whose tag cannot be read is skipped along with its colour.
    if (!c) continue;
    if (c->tag.is("lnRef")) {
      style.ln_idx = c->u32_or("idx");
      style.ln_color = std::move(color);
    } else if (c->tag.is("fillRef")) {
      style.fill_idx = c->u32_or("idx");
      style.fill_color = std::move(color);
    } else if (c->tag.is("effectRef")) {
      style.effect_idx = c->u32_or("idx");
    } else if (c->tag.is("fontRef")) {
      // fontRef's idx stays text, while the other three references read a number.
      style.font_idx = c->text("idx");
      style.font_color = std::move(color);
    } else {
      // Unknown children contribute nothing, not even leftover attributes.
      continue;
    }
    append_attrs(attrs, std::move(c->attrs));
  }
  return style;
}

Node<txbx::BodyPr> read_body_pr(Ctx& ctx, NodeId id, Opened& b) {
  Node<txbx::BodyPr> out{{}, id, {}, {}, {}};
  txbx::BodyPr& body = out.value;
  const txbx::BodyPr defaults;
  // An inset that is missing or outside the 32-bit range takes the value of a default-constructed
  // BodyPr.
  body.l_ins = b.i64_in("lIns", kI32Min, kI32Max).value_or(defaults.l_ins);
  body.t_ins = b.i64_in("tIns", kI32Min, kI32Max).value_or(defaults.t_ins);
  body.r_ins = b.i64_in("rIns", kI32Min, kI32Max).value_or(defaults.r_ins);
  body.b_ins = b.i64_in("bIns", kI32Min, kI32Max).value_or(defaults.b_ins);
  const auto anchor = b.text("anchor");
  // An anchor that is absent or not in this list leaves the default anchor in place.
  if (anchor == "ctr") body.anchor = txbx::TextAnchor::Ctr;
  else if (anchor == "b") body.anchor = txbx::TextAnchor::B;
  else if (anchor == "just") body.anchor = txbx::TextAnchor::Just;
  else if (anchor == "dist") body.anchor = txbx::TextAnchor::Dist;
  body.anchor_ctr = on(b.text("anchorCtr"));
  body.upright = on(b.text("upright"));
  // Wrapping is on unless wrap is exactly "none", so absence or any other value means wrap.
  body.wrap = b.text("wrap") != std::optional<std::string>("none");
  body.vert = b.text("vert");

  std::vector<Attr> child_attrs;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    const bool known = ctx.is(child, "noAutofit") || ctx.is(child, "normAutofit") || ctx.is(child, "spAutoFit");
    if (!known) {
      out.kept.emplace_back(pos_of(i), child);
      continue;
    }
    OpenScope c(ctx, child);
    if (c->tag.is("noAutofit")) {
      // noAutofit resets to the default Autofit; with several autofit children, the last one wins.
      body.autofit = {};
    } else if (c->tag.is("normAutofit")) {
      body.autofit.kind = txbx::AutofitKind::Normal;
      // Out-of-range values fall back as well: fontScale="500" is below 1000, so font_scale
      // becomes 100000.
      body.autofit.font_scale = static_cast<std::int32_t>(c->i64_in("fontScale", 1000, 100000).value_or(100000));
      body.autofit.ln_spc_reduction = static_cast<std::int32_t>(c->i64_in("lnSpcReduction", 0, 13200000).value_or(0));
    } else {
      // Only spAutoFit reaches this branch, because unknown names were kept above.
      body.autofit = {txbx::AutofitKind::Shape, 100000, 0};
    }
    append_attrs(child_attrs, std::move(c->attrs));
  }
  finish_node(out, b, std::move(child_attrs));
  return out;
}

}  // namespace

Node<Shape> parse_shape(Ctx& ctx, NodeId id) {
  OpenScope s(ctx, id);
  if (!s) return unread_node<Shape>();
  Node<Shape> out{{}, id, {}, {}, {}};
  Shape& shape = out.value;
  std::optional<NodeId> content;
  std::vector<Attr> child_attrs;
  const auto children = ctx.element_children(id);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const NodeId child = children[i];
    if (ctx.is(child, "spPr")) {
      if (auto sp = sp_pr::parse_sp_pr(ctx, child)) shape.sp_pr = std::move(*sp);
    } else if (ctx.is(child, "style")) {
      OpenScope st(ctx, child);
      std::vector<Attr> ref_attrs;
      shape.style = read_style(ctx, child, ref_attrs);
      // style's own leftovers come before those of its reference children.
      append_attrs(child_attrs, std::move(st->attrs));
      append_attrs(child_attrs, std::move(ref_attrs));
    } else if (ctx.is(child, "bodyPr")) {
      OpenScope b(ctx, child);
      // A later bodyPr replaces an earlier one; its leftovers stay in its own node.
      shape.body_pr = read_body_pr(ctx, child, *b);
    } else if (ctx.is(child, "txbx")) {
      // Each txbx resets content, so a later txbx without txbxContent clears one found earlier,
      // and that txbx is kept.
      content.reset();
      for (NodeId inner : ctx.element_children(child)) {
        if (ctx.is(inner, "txbxContent")) {
          content = inner;
          break;
        }
      }
      if (!content) out.kept.emplace_back(pos_of(i), child);
    } else {
      out.kept.emplace_back(pos_of(i), child);
    }
  }
  // Uses the last bodyPr read, wherever it stood among the children, or defaults when there is
  // none.
  if (content) shape.txbx = TextBox{shape.body_pr ? shape.body_pr->value : txbx::BodyPr{}, *content};
  finish_node(out, *s, std::move(child_attrs));
  return out;
}

}  // namespace kivo_dml::model::shape

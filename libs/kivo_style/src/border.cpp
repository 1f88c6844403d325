/*
 * Converts border elements into BorderSpec values in twips and maintains ParaBorders, a set of six
 * optional paragraph edges. The typed PBdr and a raw pBdr element both go through
 * BorderSpec::from_wml, so they share the kind mapping, the caps and the colour rule. During the
 * cascade, merge_over lays present edges over earlier ones. After it, drop_erased_edges removes
 * edges of kind Nil.
 */
#include "kivo_style/border.h"

#include <algorithm>

#include "kivo_base/ascii.h"
#include "kivo_base/number.h"
#include "kivo_style/parse.h"
#include "kivo_wml/model/border.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"
#include "values.h"

namespace kivo_style::border {

namespace {

/// Width cap of ECMA-376 17.3.1.4 (ST_EighthPointMeasure used for borders): 1584
/// eighths of a point, 2.5 twips each.
constexpr std::uint32_t kMaxSzEighths = 1584;
/// Distance cap (ST_PointMeasure as used by border space): 31 points, 20 twips each.
constexpr std::uint32_t kMaxSpacePt = 31;

// Names other than the six paragraph edges give null, so para_borders_from_element skips those
// children.
std::optional<BorderSpec>* edge_by_name(ParaBorders& b, std::string_view name) {
  if (name == "top") return &b.top;
  if (name == "left") return &b.left;
  if (name == "bottom") return &b.bottom;
  if (name == "right") return &b.right;
  if (name == "between") return &b.between;
  if (name == "bar") return &b.bar;
  return nullptr;
}

template <typename Fn>
void for_each_edge(ParaBorders& b, Fn fn) {
  fn(b.top);
  fn(b.left);
  fn(b.bottom);
  fn(b.right);
  fn(b.between);
  fn(b.bar);
}

// Absent or unparsable text gives 0, and larger values are cut to the cap; for example, sz "2000"
// becomes 1584.
std::uint32_t capped_u32(const std::optional<std::string>& text, std::uint32_t cap) {
  if (!text) return 0;
  return std::min(kivo::parse_u32(*text).value_or(0), cap);
}

}  // namespace

BorderKind border_kind(std::string_view val) {
  if (val == "single") return BorderKind::Single;
  if (val == "double") return BorderKind::Double;
  if (val == "dotted") return BorderKind::Dotted;
  if (val == "wave") return BorderKind::Wave;
  if (val == "thinThickThinMediumGap") return BorderKind::ThinThickThinMediumGap;
  // Both "nil" and "none" erase an edge; any unlisted value still draws as Other.
  if (val == "nil" || val == "none") return BorderKind::Nil;
  return BorderKind::Other;
}

std::optional<BorderSpec> BorderSpec::from_wml(const kivo_wml::model::border::Border& b) {
  // An edge without val gives no spec at all, so it neither sets nor erases anything.
  if (!b.val) return std::nullopt;
  BorderSpec edge_spec;
  edge_spec.kind = border_kind(*b.val);
  // For example, sz "4" gives 4 × 2.5 = 10 twips and space "2" gives 2 × 20 = 40 twips; the sz cap
  // of 1584 gives 3960 twips.
  edge_spec.size = static_cast<float>(capped_u32(b.sz, kMaxSzEighths)) * 2.5f;
  edge_spec.space = static_cast<float>(capped_u32(b.space, kMaxSpacePt)) * 20.0f;
  // A colour of "auto", in any ASCII case, is not stored.
  if (b.color && !kivo::ascii_iequals(*b.color, "auto")) edge_spec.color = *b.color;
  return edge_spec;
}

// An absent edge in other keeps this one. A Nil edge does replace it, so the erasure is carried
// upward until drop_erased_edges runs.
void ParaBorders::merge_over(const ParaBorders& other) {
  auto take = [](std::optional<BorderSpec>& mine, const std::optional<BorderSpec>& theirs) {
    if (theirs) mine = theirs;
  };
  take(top, other.top);
  take(left, other.left);
  take(bottom, other.bottom);
  take(right, other.right);
  take(between, other.between);
  take(bar, other.bar);
}

void ParaBorders::drop_erased_edges() {
  for_each_edge(*this, [](std::optional<BorderSpec>& e) {
    if (e && e->kind == BorderKind::Nil) e.reset();
  });
}

bool ParaBorders::is_empty() const { return !top && !left && !bottom && !right && !between && !bar; }

ParaBorders para_borders_from_p_bdr(const kivo_wml::model::border::PBdr& p_bdr) {
  ParaBorders out;
  auto conv = [](const std::optional<kivo_wml::model::border::Border>& b) -> std::optional<BorderSpec> {
    return b ? BorderSpec::from_wml(*b) : std::nullopt;
  };
  out.top = conv(p_bdr.top);
  out.left = conv(p_bdr.left);
  out.bottom = conv(p_bdr.bottom);
  out.right = conv(p_bdr.right);
  out.between = conv(p_bdr.between);
  out.bar = conv(p_bdr.bar);
  return out;
}

ParaBorders para_borders_from_element(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId p_bdr) {
  ParaBorders out;
  for (kivo_xmltree::NodeId child : parse::elem_children(tree, p_bdr)) {
    auto tag = tree.read_tag(child);
    if (!tag) continue;
    std::optional<BorderSpec>* edge = edge_by_name(out, tag->local_name());
    if (!edge) continue;
    // For a repeated edge name, a later usable edge replaces an earlier one, while a later
    // unusable one leaves it in place.
    if (auto edge_spec = BorderSpec::from_wml(kivo_wml::model::border::Border::from_tag(*tag))) *edge = std::move(edge_spec);
  }
  return out;
}

}  // namespace kivo_style::border

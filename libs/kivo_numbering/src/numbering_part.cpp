/*
 * Reads list identifiers, levels and the pPr/ind of lvl elements. It keeps three maps: numId to
 * abstractNumId, replacement-level indentation by (numId, ilvl), and abstract-level indentation by
 * (abstractNumId, ilvl). `ind_of` looks up the replacement level first, then the abstract level
 * through `nums`. `resolve_para` resolves a paragraph once to learn its numId and ilvl, then again
 * with that level's indentation as the numbering layer.
 */
#include "kivo_numbering/numbering_part.h"

#include "kivo_style/parse.h"
#include "kivo_xmltree/tag.h"

namespace kivo_numbering {

namespace {

using kivo_style::ParaPatch;
using kivo_xmltree::NodeId;

// Largest signed 32-bit value; ids above it are held there.
constexpr std::uint32_t kMaxId = 2147483647;
constexpr std::uint32_t kMaxIlvl = 8;
/// The readers' range of lengths: 22 inches either way.
constexpr float kMaxTwips = 31680.0f;

std::optional<std::int64_t> read_capped(const std::optional<std::string>& text, std::uint32_t cap) {
  // Absent or empty text gives none so the element is skipped, while text that does not read gives
  // 0: an ilvl of "x" counts as level 0.
  if (!text || text->empty()) return std::nullopt;
  return kivo_xmltree::tree::u32_or(*text, 0, 0, cap);
}

std::optional<float> length_in(std::optional<std::string> text, float lo, float hi) {
  auto v = kivo_style::parse::parse_len(std::move(text));
  // Out-of-range lengths are dropped, not clamped, so the alternative attribute name can still
  // supply the value.
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::int64_t> read_num_id(const std::optional<std::string>& text) { return read_capped(text, kMaxId); }

std::optional<std::int64_t> read_ilvl(const std::optional<std::string>& text) { return read_capped(text, kMaxIlvl); }

std::optional<ParaPatch> lvl_ind(const kivo_xmltree::XmlTree& tree, NodeId lvl) {
  std::optional<ParaPatch> out;
  // A node id outside the tree's elements finds no indentation.
  if (lvl.value >= tree.elems().size()) return out;
  for (NodeId ppr : kivo_style::parse::elem_children(tree, lvl)) {
    auto ppr_tag = tree.read_tag(ppr);
    if (!ppr_tag || !ppr_tag->is("pPr")) continue;
    for (NodeId ind : kivo_style::parse::elem_children(tree, ppr)) {
      auto tag = tree.read_tag(ind);
      if (!tag || !tag->is("ind")) continue;
      // Created on the first ind even if none of its values is usable, giving an empty patch. A
      // later ind sets only the fields it can read.
      if (!out) out.emplace();
      // Indents outside the readers' range of lengths (and negative first-line or
      // hanging values) are passed over, as everywhere else in the cascade.
      auto side = [&](std::optional<float>& field, std::string_view name, std::string_view alt) {
        // "left" is used when it reads within range; "start" only when it does not.
        if (auto v = length_in(tag->attr(name), -kMaxTwips, kMaxTwips)) field = v;
        else if (auto w = length_in(tag->attr(alt), -kMaxTwips, kMaxTwips)) field = w;
      };
      side(out->ind_left, "left", "start");
      side(out->ind_right, "right", "end");
      if (auto v = length_in(tag->attr("firstLine"), 0.0f, kMaxTwips)) out->first_line = v;
      if (auto v = length_in(tag->attr("hanging"), 0.0f, kMaxTwips)) out->hanging = v;
    }
  }
  return out;
}

NumberingPart NumberingPart::parse(std::string_view bytes) {
  auto part = kivo_wml::numbering_part::NumberingPart::parse(std::string(bytes));
  if (!part) return NumberingPart{};
  return from_source(*part);
}

NumberingPart NumberingPart::from_source(const kivo_wml::numbering_part::NumberingPart& part) {
  NumberingPart out;
  for (const auto& [apos, a] : part.numbering.value.abstract_nums) {
    auto id = read_num_id(a.value.abstract_num_id);
    if (!id) continue;
    for (const auto& [lpos, lvl] : a.value.levels) {
      auto level = read_ilvl(lvl.value.ilvl);
      if (!level) continue;
      // A repeated (abstract id, level) pair keeps the last level's indentation.
      if (auto ind = lvl_ind(part.tree, lvl.id)) out.abstract_ind.insert_or_assign({*id, *level}, std::move(*ind));
    }
  }
  for (const auto& [npos, n] : part.numbering.value.nums) {
    auto id = read_num_id(n.value.num_id);
    if (!id) continue;
    // A num without a readable abstract id still records its override indentation.
    if (auto abstract = read_num_id(n.value.abstract_num_id)) out.nums.insert_or_assign(*id, *abstract);
    for (const auto& [opos, o] : n.value.lvl_overrides) {
      auto level = read_ilvl(o.value.ilvl);
      if (!level || !o.value.lvl) continue;
      // Only overrides with a replacement lvl contribute, and its patch replaces the abstract one
      // whole in `ind_of`.
      if (auto ind = lvl_ind(part.tree, o.value.lvl->id)) out.override_ind.insert_or_assign({*id, *level}, std::move(*ind));
    }
  }
  return out;
}

std::optional<ParaPatch> NumberingPart::ind_of(std::int64_t num_id, std::int64_t ilvl) const {
  // Returned whole even when it lacks fields. A replacement with only left drops the abstract
  // level's hanging, unlike the per-field merge of `ListDefs`.
  if (auto it = override_ind.find({num_id, ilvl}); it != override_ind.end()) return it->second;
  auto abstract = nums.find(num_id);
  if (abstract == nums.end()) return std::nullopt;
  if (auto it = abstract_ind.find({abstract->second, ilvl}); it != abstract_ind.end()) return it->second;
  return std::nullopt;
}

std::pair<kivo_style::ParaProps, bool> NumberingPart::resolve_para(const kivo_style::StyleSheet& sheet,
                                                                   std::optional<std::string_view> style_id,
                                                                   const ParaPatch* direct) const {
  // The first pass has no numbering layer; it only finds the `num_id` and `ilvl` that the style
  // chain and direct formatting give. A numId of 0 or below counts as no list.
  kivo_style::ParaProps props = sheet.resolve_para_num(style_id, nullptr, direct);
  if (!props.num_id || *props.num_id <= 0) return {std::move(props), false};
  // A paragraph without ilvl is treated as level 0.
  auto ind = ind_of(*props.num_id, props.ilvl.value_or(0));
  if (!ind) return {std::move(props), false};
  // The second pass puts the indentation between the style chain and direct formatting, so a
  // direct ind still overrides it.
  return {sheet.resolve_para_num(style_id, &*ind, direct), true};
}

}  // namespace kivo_numbering

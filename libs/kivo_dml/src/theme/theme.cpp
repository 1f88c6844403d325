/*
 * Reads a theme's colour scheme and font scheme from a parsed XML tree. parse_theme locates the
 * clrScheme and fontScheme elements, then fills the twelve colour slots by matching each child's
 * local name against a fixed slot order. It fails unless every slot ends with a concrete colour.
 * The font scheme, when present, is filled by find_walk and read_fonts. elem_children is the
 * shared helper that lists element children for all these walks.
 */
#include "kivo_dml/theme.h"

#include <array>

#include "kivo_base/ascii.h"
#include "theme/walk.h"

namespace kivo_dml::theme {

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

struct ThemeNodes {
  std::optional<NodeId> clr_scheme;
  std::optional<NodeId> font_scheme;
};

// Depth first in document order, not descending into a match; the last match wins.
void find_theme_nodes(const XmlTree& tree, NodeId id, ThemeNodes& out) {
  auto tag = tree.read_tag(id);
  if (!tag) return;
  if (tag->is("clrScheme")) {
    out.clr_scheme = id;
    return;
  }
  if (tag->is("fontScheme")) {
    out.font_scheme = id;
    return;
  }
  for (NodeId child : elem_children(tree, id)) find_theme_nodes(tree, child, out);
}

// Fills the major or minor half of the scheme from one majorFont or minorFont element. A later
// latin, ea or cs child overwrites an earlier one, and an empty typeface attribute counts as
// absent.
void read_fonts(const XmlTree& tree, NodeId id, bool major, FontScheme& fs) {
  auto& list = major ? fs.major_fonts : fs.minor_fonts;
  auto& latin = major ? fs.major_latin : fs.minor_latin;
  auto& ea = major ? fs.major_ea : fs.minor_ea;
  auto& cs = major ? fs.major_cs : fs.minor_cs;
  for (NodeId child : elem_children(tree, id)) {
    auto tag = tree.read_tag(child);
    if (!tag) continue;
    auto typeface = tag->attr("typeface");
    if (typeface && typeface->empty()) typeface.reset();
    if (tag->is("latin")) {
      latin = std::move(typeface);
    } else if (tag->is("ea")) {
      ea = std::move(typeface);
    } else if (tag->is("cs")) {
      cs = std::move(typeface);
    } else if (tag->is("font")) {
      auto script = tag->attr("script");
      // A font entry is kept only with both a script and a non-empty typeface. Repeats are
      // appended, so latin_for returns the first one.
      if (typeface && script) list.emplace_back(std::move(*script), std::move(*typeface));
    }
  }
}

}  // namespace

void find_walk(const XmlTree& tree, NodeId id, FontScheme& fs) {
  auto tag = tree.read_tag(id);
  if (!tag) return;
  if (tag->is("majorFont")) return read_fonts(tree, id, /*major=*/true, fs);
  if (tag->is("minorFont")) return read_fonts(tree, id, /*major=*/false, fs);
  for (NodeId child : elem_children(tree, id)) find_walk(tree, child, fs);
}

std::vector<NodeId> elem_children(const XmlTree& tree, NodeId id) {
  std::vector<NodeId> out;
  // An id past the element table yields no children instead of indexing out of range.
  if (id.value >= tree.elems().size()) return out;
  for (const auto& c : tree.children(id))
    if (c.is_elem()) out.push_back(c.node());
  return out;
}

std::optional<ThemeData> parse_theme(const XmlTree& tree) {
  const auto root = tree.root();
  if (!root) return std::nullopt;
  ThemeNodes nodes;
  find_theme_nodes(tree, *root, nodes);
  if (!nodes.clr_scheme) return std::nullopt;

  constexpr std::string_view kSlots[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                         "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
  std::array<std::optional<color::Rgb>, 12> slots;
  for (NodeId child : elem_children(tree, *nodes.clr_scheme)) {
    auto tag = tree.read_tag(child);
    if (!tag) continue;
    std::optional<color::Rgb> value;
    // A scheme reference cannot be resolved inside the scheme itself, so it leaves the value empty
    // and makes the theme fail. The 0xFFFFFF mask drops the alpha byte that apply_mods adds.
    if (auto color_spec = color::parse_color_spec(tree, child); color_spec && color_spec->base.kind != color::ColorBaseKind::Scheme) {
      value = color::Rgb::from_word(color::apply_mods(color_spec->base.rgb.word(), color_spec->mods) & 0xFFFFFF);
    }
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
      // A child whose name matches no slot is ignored. A repeated slot name keeps the last value,
      // even an empty one.
      if (tag->local_name() == kSlots[i]) {
        slots[i] = value;
        break;
      }
    }
  }
  ThemeData out;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // One missing or unreadable slot rejects the whole theme.
    if (!slots[i]) return std::nullopt;
    out.colors.colors[i] = *slots[i];
  }
  // Without a fontScheme element, the fonts stay default-constructed.
  if (nodes.font_scheme) find_walk(tree, *nodes.font_scheme, out.fonts);
  return out;
}

// Lower-cases the tag first, so "VI-vn" becomes "vi-vn" and maps to "Viet". Every other language
// gives no script.
std::optional<std::string> theme_lang_script(std::string_view lang) {
  std::string lower(lang);
  for (char& c : lower) c = kivo::ascii_lower(c);
  if (lower == "vi" || lower.starts_with("vi-")) return "Viet";
  return std::nullopt;
}

}  // namespace kivo_dml::theme

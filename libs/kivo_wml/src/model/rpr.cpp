/*
 * Builds the typed run-properties model and answers queries on it. build_r_pr walks the children,
 * kind_of maps a W local name to an RPrKind, and read_field reads that kind as one of four shapes:
 * an on/off flag, a single val text, the rFonts attributes or the shd attributes. A child that
 * does not fit its shape is kept. highlight_rgb and effective_sz_family read values back, and
 * effective_sz_family also looks at kept rFonts and sz elements.
 */
#include "kivo_wml/model/rpr.h"

#include <algorithm>
#include <array>

#include "common/lookup.h"
#include "kivo_base/number.h"
#include "kivo_base/panic.h"
#include "kivo_wml/ns.h"

namespace kivo_wml::model {

// The match is case-sensitive and only these six spellings are recognised, so "True" gives no
// value.
std::optional<bool> parse_on_off(std::string_view text) {
  if (text == "1" || text == "on" || text == "true") return true;
  if (text == "0" || text == "off" || text == "false") return false;
  return std::nullopt;
}

}  // namespace kivo_wml::model

namespace kivo_wml::model::rpr {

namespace {

// Position in this array is the RPrKind value, shared by kind_of and rpr_kind_name.
constexpr std::array<std::string_view, kRPrKindCount> kKindNames = {
    "rFonts", "b", "i", "strike", "color", "sz", "szCs", "u", "vertAlign", "shd", "highlight"};

std::optional<RPrKind> kind_of(std::string_view local) { return kivo_wml::detail::index_of<RPrKind>(kKindNames, local); }

// Returns null for the five kinds that read_field reads with their own shapes.
std::optional<std::string>* text_field(RPr& r, RPrKind kind) {
  switch (kind) {
    case RPrKind::Color: return &r.color;
    case RPrKind::Sz: return &r.sz;
    case RPrKind::SzCs: return &r.sz_cs;
    case RPrKind::U: return &r.u;
    case RPrKind::VertAlign: return &r.vert_align;
    case RPrKind::Highlight: return &r.highlight;
    case RPrKind::RFonts:
    case RPrKind::B:
    case RPrKind::I:
    case RPrKind::Strike:
    case RPrKind::Shd: return nullptr;
  }
  return nullptr;
}

std::optional<bool>* on_off_field(RPr& r, RPrKind kind) {
  switch (kind) {
    case RPrKind::B: return &r.b;
    case RPrKind::I: return &r.i;
    case RPrKind::Strike: return &r.strike;
    default: return nullptr;
  }
}

/// Reads one typed child into `r`; false when the child must be kept.
bool read_field(RPr& r, RPrKind kind, SortedAttrs& attrs) {
  if (r.has(kind)) return false;
  auto take = [&](std::string_view local) { return attrs.take(ns::W, local); };
  if (auto* f = on_off_field(r, kind)) {
    // A bare on/off element means true. A val outside parse_on_off's spellings refuses the
    // element, so val="yes" leaves b kept.
    std::optional<bool> value = true;
    if (auto v = take("val")) value = parse_on_off(*v);
    if (!value || !nothing_left(attrs)) return false;
    *f = value;
    return true;
  }
  if (auto* f = text_field(r, kind)) {
    auto v = take("val");
    if (!v || !nothing_left(attrs)) return false;
    *f = std::move(v);
    return true;
  }
  if (kind == RPrKind::RFonts) {
    Fonts fonts{take("ascii"), take("hAnsi"), take("eastAsia"), take("cs"), take("hint")};
    if (!nothing_left(attrs)) return false;
    r.fonts = std::move(fonts);
    return true;
  }
  // Only Shd can reach this point, because the three on/off kinds, the six text kinds and RFonts
  // all returned above. Its three attributes are optional.
  Shd shd{take("val"), take("color"), take("fill")};
  if (!nothing_left(attrs)) return false;
  r.shd = std::move(shd);
  return true;
}

}  // namespace

std::string_view rpr_kind_name(RPrKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

bool RPr::has(RPrKind kind) const {
  switch (kind) {
    case RPrKind::RFonts: return fonts.has_value();
    case RPrKind::B: return b.has_value();
    case RPrKind::I: return i.has_value();
    case RPrKind::Strike: return strike.has_value();
    case RPrKind::Color: return color.has_value();
    case RPrKind::Sz: return sz.has_value();
    case RPrKind::SzCs: return sz_cs.has_value();
    case RPrKind::U: return u.has_value();
    case RPrKind::VertAlign: return vert_align.has_value();
    case RPrKind::Shd: return shd.has_value();
    case RPrKind::Highlight: return highlight.has_value();
  }
  return false;
}

bool RPr::is_empty() const {
  // Relies on RPrKind values running from 0 to kRPrKindCount-1 with no gaps.
  for (std::size_t k = 0; k < kRPrKindCount; ++k)
    if (has(static_cast<RPrKind>(k))) return false;
  return true;
}

Node<RPr> build_r_pr(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  // An id outside the tree's element list panics instead of being read.
  if (id.value >= ctx.tree->elems().size()) kivo::panicf("build_r_pr: {} không có trong cây", id);
  RPr r;
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    const auto kind = kind_of(opened.name.local);
    if (!kind || !read_field(r, *kind, opened.attrs)) return false;
    r.order.emplace_back(pos, *kind);
    return true;
  });
  return make_node(std::move(r), id, std::move(attrs), std::move(kept));
}

// A case-sensitive linear search over the 16 names; an unknown name gives no colour.
std::optional<Rgb> highlight_rgb(std::string_view name) {
  struct Entry {
    std::string_view name;
    Rgb rgb;
  };
  static constexpr std::array<Entry, 16> kTable = {{
      {"yellow", {0xFF, 0xFF, 0x00}},    {"green", {0x00, 0xFF, 0x00}},      {"cyan", {0x00, 0xFF, 0xFF}},
      {"magenta", {0xFF, 0x00, 0xFF}},   {"blue", {0x00, 0x00, 0xFF}},       {"red", {0xFF, 0x00, 0x00}},
      {"black", {0x00, 0x00, 0x00}},     {"white", {0xFF, 0xFF, 0xFF}},      {"darkBlue", {0x00, 0x00, 0x80}},
      {"darkCyan", {0x00, 0x80, 0x80}},  {"darkGreen", {0x00, 0x80, 0x00}},  {"darkMagenta", {0x80, 0x00, 0x80}},
      {"darkRed", {0x80, 0x00, 0x00}},   {"darkYellow", {0x80, 0x80, 0x00}}, {"darkGray", {0x80, 0x80, 0x80}},
      {"lightGray", {0xC0, 0xC0, 0xC0}},
  }};
  for (const auto& e : kTable)
    if (e.name == name) return e.rgb;
  return std::nullopt;
}

std::pair<std::optional<std::uint32_t>, std::optional<std::string>> effective_sz_family(const Node<RPr>& rpr,
                                                                                         const XmlTree& tree) {
  std::optional<std::uint32_t> size;
  std::optional<std::string> font;
  // Unparseable sz text falls back to 1, and the result is clamped to [1, 3276]. So "abc" gives 1,
  // "0" gives 1 and "5000" gives 3276.
  if (rpr.value.sz) size = std::clamp<std::uint32_t>(kivo::parse_u32(*rpr.value.sz).value_or(1), 1, 3276);
  if (rpr.value.fonts && rpr.value.fonts->ascii) font = rpr.value.fonts->ascii;
  // Kept rFonts and sz elements are read after the typed fields and in kept order, so each later
  // one overrides any earlier value. An rFonts without ascii leaves the font unchanged.
  for (const auto& [pos, id] : rpr.kept) {
    auto tag = tree.read_tag(id);
    if (!tag) continue;
    if (tag->is("rFonts")) {
      if (auto a = tag->attr("ascii")) font = std::move(a);
    } else if (tag->is("sz")) {
      if (auto s = tag->attr_u32_or("val", 1, 1, 3276)) size = s;
    }
  }
  return {size, std::move(font)};
}

}  // namespace kivo_wml::model::rpr

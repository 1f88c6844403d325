/*
 * Reads a section's page geometry from section-property XML into a SectGeo: page size, margins,
 * header and footer distances, the default header and footer relationship ids, and whether the
 * break is continuous. sect_geo_tree scans the raw element children. sect_geo_typed runs that scan
 * first and then lets the typed page size and margin values overwrite what it found. Every length
 * goes through accept_length, and a value it rejects leaves the field as it was.
 */
#include "viewer_layout/sect.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace viewer::layout::sect {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Writes a length into field only when the text is present and accepted, raising it to floor: with
// floor 144, "100" gives 144 and "2000" gives 2000, while "abc" or a missing attribute leaves the
// field unchanged.
void set_len(float& field, const std::optional<std::string>& text, float floor) {
  if (!text) return;
  if (auto v = accept_length(*text)) field = std::max(*v, floor);
}

}  // namespace

// Accepts a plain decimal after trimming ASCII whitespace, and the whole remainder must parse. For
// example, " 12.5 " gives 12.5, but "12pt", "-1", "inf" and "40000" give nullopt, because the
// accepted range is 0 to 31680 inclusive.
std::optional<float> accept_length(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // std::from_chars does not take a leading '+', so one is removed here; a second '+' still makes
  // the parse fail.
  if (text.front() == '+') text.remove_prefix(1);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(v) || v < 0.0 || v > 31680.0) return std::nullopt;
  return static_cast<float>(v);
}

// Tags are matched by local name, so any namespace prefix is accepted. Children that are not
// elements, or whose tag cannot be read, are skipped. A repeated element overwrites what an
// earlier one set.
SectGeo sect_geo_tree(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id) {
  SectGeo g;
  for (const kivo_xmltree::Child& c : tree.children(id)) {
    if (!c.is_elem()) continue;
    const auto tag = tree.read_tag(c.node());
    if (!tag) continue;
    const std::string_view name = tag->local_name();
    if (name == "pgSz") {
      set_len(g.page_w, tag->attr("w"), 144.0f);
      set_len(g.page_h, tag->attr("h"), 144.0f);
    } else if (name == "pgMar") {
      set_len(g.margin_top, tag->attr("top"), 0.0f);
      set_len(g.margin_right, tag->attr("right"), 0.0f);
      set_len(g.margin_bottom, tag->attr("bottom"), 0.0f);
      set_len(g.margin_left, tag->attr("left"), 0.0f);
      set_len(g.header_dist, tag->attr("header"), 0.0f);
      set_len(g.footer_dist, tag->attr("footer"), 0.0f);
    } else if (name == "headerReference" || name == "footerReference") {
      // Only references whose type attribute is exactly "default" are kept; a reference with no
      // type is skipped too. A later default reference replaces the id taken from an earlier one.
      if (tag->attr("type") != std::optional<std::string>("default")) continue;
      (name == "headerReference" ? g.header_rid : g.footer_rid) = tag->attr("id");
    } else if (name == "type") {
      // Any type element rewrites the flag: it becomes true only for val "continuous" and false
      // for every other value.
      g.continuous = tag->attr("val") == std::optional<std::string>("continuous");
    }
  }
  return g;
}

// The tree scan supplies the header and footer references and the break type. The typed page size
// and margins are applied afterwards, so where they are present and parse, they win over the
// tree's values under the same floors.
SectGeo sect_geo_typed(const kivo_xmltree::XmlTree& tree,
                       const kivo_xmltree::node::Node<kivo_wml::model::SectPr>& sect_pr) {
  SectGeo g = sect_geo_tree(tree, sect_pr.id);
  if (const auto& sz = sect_pr.value.page_sz) {
    set_len(g.page_w, sz->w, 144.0f);
    set_len(g.page_h, sz->h, 144.0f);
  }
  if (const auto& m = sect_pr.value.page_mar) {
    set_len(g.margin_top, m->top, 0.0f);
    set_len(g.margin_right, m->right, 0.0f);
    set_len(g.margin_bottom, m->bottom, 0.0f);
    set_len(g.margin_left, m->left, 0.0f);
    set_len(g.header_dist, m->header, 0.0f);
    set_len(g.footer_dist, m->footer, 0.0f);
  }
  return g;
}

}  // namespace viewer::layout::sect

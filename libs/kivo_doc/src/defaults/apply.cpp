// Document defaults applied to an open document as one Step.
#include <algorithm>
#include <array>

#include "kivo_doc/defaults.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_wml/serialize/props.h"
#include "kivo_wml/serialize/sectpr.h"

namespace kivo_doc {

namespace defaults {

namespace {

using rebuild::Leaf;
using rebuild::Want;

// These give the attribute order of a written rFonts element. The drop list removes the theme-font
// attributes and hint from an existing element, so only the fonts set by the leaf and any other
// untouched attributes remain.
constexpr std::array<std::string_view, 9> kFontOrder = {"hint",       "ascii",         "hAnsi",
                                                        "eastAsia",   "cs",            "asciiTheme",
                                                        "hAnsiTheme", "eastAsiaTheme", "cstheme"};
constexpr std::array<std::string_view, 5> kFontDrop = {"asciiTheme", "eastAsiaTheme", "hAnsiTheme", "cstheme", "hint"};
// Spacing has no drop list, so existing before and after attributes survive when only line and
// lineRule are set.
constexpr std::array<std::string_view, 8> kSpacingOrder = {"before", "beforeLines", "beforeAutospacing", "after",
                                                           "afterLines", "afterAutospacing", "line", "lineRule"};
constexpr std::array<std::string_view, 12> kIndOrder = {"start",   "startChars",   "end",          "endChars",
                                                        "left",    "leftChars",    "right",        "rightChars",
                                                        "hanging", "hangingChars", "firstLine",    "firstLineChars"};
// When firstLine is written, an existing hanging, firstLineChars or hangingChars attribute is
// removed; other indents such as start and end stay.
constexpr std::array<std::string_view, 3> kIndDrop = {"hanging", "firstLineChars", "hangingChars"};
// Dropping the theme attributes leaves val as the only source of the color.
constexpr std::array<std::string_view, 3> kColorDrop = {"themeColor", "themeShade", "themeTint"};

// ECMA-376 Part 1, §17.7.4.17 (CT_Style): the sequence of a style's children.
constexpr std::array<std::string_view, 22> kStyleSequence = {
    "name",     "aliases",         "basedOn",      "next",  "link",  "autoRedefine", "hidden", "uiPriority",
    "semiHidden", "unhideWhenUsed", "qFormat",     "locked", "personal", "personalCompose", "personalReply",
    "rsid",     "pPr",             "rPr",          "tblPr", "trPr",  "tcPr",         "tblStylePr"};

// A default-properties wrapper has exactly one known child, placed at position 0; every other name
// has no position.
std::optional<std::uint32_t> rpr_default_schema(std::string_view local) {
  return local == "rPr" ? std::optional<std::uint32_t>(0) : std::nullopt;
}
std::optional<std::uint32_t> ppr_default_schema(std::string_view local) {
  return local == "pPr" ? std::optional<std::uint32_t>(0) : std::nullopt;
}

Leaf color_leaf(std::string_view color) { return Leaf{"color", {{"val", std::string(color)}}, {}, kColorDrop}; }

/// A style request with the given paragraph and run leaves (children only when
/// there are leaves for them).
Want style_want(std::vector<Leaf> p_leaves, std::vector<Leaf> r_leaves) {
  // The style element itself is ordered by style_schema_pos, so the pPr and rPr children land
  // where the CT_Style sequence puts them.
  Want w{{}, {}, style_schema_pos};
  if (!p_leaves.empty()) w.children.emplace_back("pPr", Want{std::move(p_leaves), {}, kivo_wml::serialize::props::ppr_schema_pos});
  if (!r_leaves.empty()) w.children.emplace_back("rPr", Want{std::move(r_leaves), {}, kivo_wml::serialize::props::rpr_schema_pos});
  return w;
}

}  // namespace

// The same font is set for all four script ranges.
Leaf font_leaf(std::string_view font) {
  const std::string f(font);
  return Leaf{"rFonts", {{"ascii", f}, {"eastAsia", f}, {"hAnsi", f}, {"cs", f}}, kFontOrder, kFontDrop};
}

// The size is clamped to 1..3276 half-points and written to both sz and szCs. For example, 24
// stays "24" and 5000 becomes "3276".
std::array<Leaf, 2> sz_leaves(std::uint32_t half_points) {
  const std::string v = std::to_string(std::clamp<std::uint32_t>(half_points, 1, 3276));
  return {Leaf{"sz", {{"val", v}}, {}, {}}, Leaf{"szCs", {{"val", v}}, {}, {}}};
}

// Returns nullopt only when line_texts cannot turn the line value into attributes. When nothing is
// requested, both vectors come back empty. firstLine is capped at 31680.
std::optional<std::pair<std::vector<Leaf>, std::vector<Leaf>>> default_leaves(const DocDefaults& d) {
  std::vector<Leaf> run;
  std::vector<Leaf> para;
  if (d.font) run.push_back(font_leaf(*d.font));
  if (d.size)
    for (auto& leaf : sz_leaves(*d.size)) run.push_back(std::move(leaf));
  if (d.line) {
    auto texts = para_attrs::line_texts(*d.line);
    if (!texts) return std::nullopt;
    para.push_back(Leaf{"spacing", {{"line", std::move(texts->first)}, {"lineRule", std::move(texts->second)}},
                        kSpacingOrder, {}});
  }
  if (d.first_line)
    para.push_back(Leaf{"ind", {{"firstLine", std::to_string(std::min<std::uint32_t>(*d.first_line, 31680))}},
                        kIndOrder, kIndDrop});
  return std::pair{std::move(run), std::move(para)};
}

// Gives the index in kStyleSequence, e.g. "pPr" gives 16 and "rPr" gives 17. A name outside the
// sequence gives nullopt and is treated as unordered.
std::optional<std::uint32_t> style_schema_pos(std::string_view local) {
  for (std::size_t i = 0; i < kStyleSequence.size(); ++i)
    if (kStyleSequence[i] == local) return static_cast<std::uint32_t>(i);
  return std::nullopt;
}

// rPrDefault is ordered before pPrDefault inside docDefaults.
std::optional<std::uint32_t> doc_defaults_schema(std::string_view local) {
  if (local == "rPrDefault") return 0;
  if (local == "pPrDefault") return 1;
  return std::nullopt;
}

// Width and height are clamped to 144..31680, so a width of 100 is written as "144". orient and
// code are written only when set, and margins come from margins_over. Kept pgSz and pgMar children
// are dropped, so the newly written pair is the only one.
Node<model::SectPr> set_page(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& sect_pr,
                             const PageSetup& page) {
  Node<model::SectPr> out = sect_pr;
  model::PageSz sz;
  sz.w = std::to_string(std::clamp<std::uint32_t>(page.width, 144, 31680));
  sz.h = std::to_string(std::clamp<std::uint32_t>(page.height, 144, 31680));
  if (page.landscape) sz.orient = "landscape";
  if (page.paper_code) sz.code = std::to_string(*page.paper_code);
  out.value.page_sz = std::move(sz);
  out.value.page_mar = sect_margins::margins_over(tree, sect_pr, page.margins);
  sect_margins::drop_kept(tree, out, {"pgSz", "pgMar"});
  return out;
}

}  // namespace defaults

// Every new section and style state is computed first and written only after the comparison shows
// a change, so each early false leaves the document and the undo history untouched. One Step
// records the body section, every mid-document section and the styles before and after.
bool EditDoc::apply_doc_defaults(const defaults::DocDefaults& d, std::optional<std::uint32_t> body_size) {
  const bool style_request = d.font || d.size || d.first_line || d.line || !d.headings.empty();
  if (!style_request && !d.page) return false;
  const auto leaves = defaults::default_leaves(d);
  if (!leaves) return false;  // a number of lines that is no number

  // Sections: the body's and every paragraph's, computed before anything is written.
  std::optional<Node<model::SectPr>> body_old;
  std::optional<Node<model::SectPr>> body_new;
  std::vector<sect_margins::ParaSection> mids;
  std::vector<Node<model::SectPr>> mids_new;
  if (d.page) {
    body_old = final_sect_pr();
    // A page request needs the body's final section properties; without them nothing is applied.
    if (!body_old) return false;
    body_new = defaults::set_page(tree(), *body_old, *d.page);
    mids = sect_margins::mid_sect_prs(m_slots);
    for (const auto& m : mids) mids_new.push_back(defaults::set_page(tree(), m.sect_pr, *d.page));
  }
  // This check comes after the sections are computed but before anything is written, so a missing
  // styles part still leaves the sections unchanged.
  if (style_request && !m_parts.styles) return false;

  // Styles: every element rebuilt from its loaded form into a copy of the record.
  std::optional<styles::StylesState> before;
  std::optional<styles::StylesState> work;
  if (style_request) {
    auto& sheet = *m_parts.styles;
    const auto& st = sheet.tree();
    const std::string& prefix = sheet.prefix();
    // `before` and `work` start as the same state; only `work` is edited, and the two are compared
    // afterwards to decide whether styles changed.
    before = sheet.state();
    work = sheet.state();
    const auto& [run_leaves, para_leaves] = *leaves;
    if (!run_leaves.empty() || !para_leaves.empty()) {
      defaults::rebuild::Want dd{{}, {}, defaults::doc_defaults_schema};
      if (!run_leaves.empty())
        dd.children.emplace_back("rPrDefault", defaults::rebuild::Want{{}, {{"rPr", {run_leaves, {}, kivo_wml::serialize::props::rpr_schema_pos}}}, defaults::rpr_default_schema});
      if (!para_leaves.empty())
        dd.children.emplace_back("pPrDefault", defaults::rebuild::Want{{}, {{"pPr", {para_leaves, {}, kivo_wml::serialize::props::ppr_schema_pos}}}, defaults::ppr_default_schema});
      // An existing docDefaults element is rebuilt in place through `replaced`. Otherwise any
      // earlier inserted docDefaults is erased before the new one is added, so repeated calls keep
      // a single inserted entry.
      if (const auto id = sheet.doc_defaults()) {
        work->replaced[*id] = defaults::rebuild::rebuild(st, *id, prefix, "docDefaults", dd);
      } else {
        std::erase_if(work->inserted, [](const auto& e) { return e.first == "docDefaults"; });
        work->inserted.emplace_back("docDefaults", defaults::rebuild::rebuild(st, std::nullopt, prefix, "docDefaults", dd));
      }
      // Every node of the default paragraph style gets the same paragraph and run leaves as the
      // document defaults.
      if (const auto& def = sheet.default_para()) {
        const auto want = defaults::style_want(para_leaves, run_leaves);
        for (const auto node : sheet.style_nodes(*def)) work->replaced[node] = defaults::rebuild::rebuild(st, node, prefix, "style", want);
      }
    }
    std::vector<std::pair<std::uint8_t, const defaults::HeadingFmt*>> missing;
    for (const auto& [level, fmt] : d.headings) {
      // A heading style that exists and has nodes gets its run leaves directly, and so does its
      // linked style when one is listed. Headings without such a style are collected for creation
      // below.
      const std::string id = sheet.heading_style_id(level.get());
      if (sheet.has(id) && !sheet.style_nodes(id).empty()) {
        std::vector<defaults::rebuild::Leaf> r;
        if (fmt.font) r.push_back(defaults::font_leaf(*fmt.font));
        if (fmt.size)
          for (auto& leaf : defaults::sz_leaves(*fmt.size)) r.push_back(std::move(leaf));
        if (fmt.color) r.push_back(defaults::color_leaf(*fmt.color));
        defaults::rebuild::Want want{{}, {{"rPr", {std::move(r), {}, kivo_wml::serialize::props::rpr_schema_pos}}},
                                     defaults::style_schema_pos};
        for (const auto node : sheet.style_nodes(id)) work->replaced[node] = defaults::rebuild::rebuild(st, node, prefix, "style", want);
        if (const auto link = sheet.links().find(id); link != sheet.links().end())
          for (const auto node : sheet.style_nodes(link->second))
            work->replaced[node] = defaults::rebuild::rebuild(st, node, prefix, "style", want);
      } else {
        missing.emplace_back(level.get(), &fmt);
      }
    }
    for (const auto& [level, fmt] : missing) {
      // New heading definitions use the requested size, or body_size when no size was requested. A
      // definition whose id is already in `added` replaces that entry instead of being appended
      // twice.
      for (auto& def : sheet.heading_defs(level, d.size ? d.size : body_size, fmt)) {
        const auto it = std::find_if(work->added.begin(), work->added.end(), [&](const auto& a) { return a.first == def.first; });
        if (it != work->added.end())
          it->second = std::move(def.second);
        else
          work->added.push_back(std::move(def));
      }
    }
  }
  const bool styles_changed = work && *work != *before;

  // Which sections change.
  auto regen = [&](const Node<model::SectPr>& s) {
    std::string bytes;
    kivo_wml::serialize::regen_sect_pr(tree(), s, bytes);
    return bytes;
  };
  bool sections_changed = false;
  if (d.page) {
    // The body section is compared with its current patch when one exists, otherwise with the
    // regenerated old form. Paragraph sections are compared only until the first difference is
    // found.
    const auto current = replacement_of(body_old->id);
    sections_changed = regen(*body_new) != (current ? *current : regen(*body_old));
    for (std::size_t i = 0; i < mids.size() && !sections_changed; ++i)
      sections_changed = regen(mids_new[i]) != regen(mids[i].sect_pr);
  }
  if (!styles_changed && !sections_changed) return false;

  Step step;
  if (d.page) {
    const NodeId body_id = body_old->id;
    // The previous section value and patch are kept in the Step for undo. Patches are written only
    // for nodes that come from the loaded tree, i.e. whose id is not kNoNode.
    step.body_sect_change = BodySectChange{m_body_sect_pr, replacement_of(body_id), *body_new};
    if (body_id != kNoNode) m_patches[body_id] = regen(*body_new);
    m_body_sect_pr = std::move(body_new);
    for (std::size_t i = 0; i < mids.size(); ++i) {
      const NodeId id = mids[i].sect_pr.id;
      auto old_patch = replacement_of(id);
      if (id != kNoNode) m_patches[id] = regen(mids_new[i]);
      // A paragraph's section properties are also written back into that paragraph's pPr, not only
      // patched.
      write_sect_pr_into_ppr(mids[i].slot, mids[i].para, mids_new[i]);
      step.para_sect_changes.push_back(ParaSectChange{std::move(mids[i].sect_pr), std::move(old_patch), mids[i].slot,
                                                      mids[i].para, std::move(mids_new[i])});
    }
  }
  if (work) {
    m_parts.styles->state() = *work;
    // The Step holds the styles state before and after, with no state for the other part slot.
    step.hf_parts.emplace(parts::PartsState{std::nullopt, std::move(before)}, parts::PartsState{std::nullopt, std::move(work)});
  }
  // Defaults can affect every paragraph, so the layout is rebuilt in full rather than by range.
  m_full_relayout = true;
  push_step(std::move(step));
  return true;
}

}  // namespace kivo_doc

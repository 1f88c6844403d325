// Applying paragraph attributes to the paragraphs of a selection.
#include "kivo_doc/para_attrs_apply.h"

#include <algorithm>
#include <cmath>

#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace para_attrs {

namespace {

using model::border::PBdrEdge;

constexpr std::int32_t kMaxTwips = 31680;

// Limits a twips value to the range from minus kMaxTwips to kMaxTwips, so 40000 becomes 31680 and
// -40000 becomes -31680.
std::int32_t clamp_twips(std::int32_t v) { return std::clamp(v, -kMaxTwips, kMaxTwips); }

// Maps the alignment enum to the WML jc value that is written into the paragraph properties.
std::string_view jc_text(marks::Jc jc) {
  switch (jc) {
    case marks::Jc::Left: return "left";
    case marks::Jc::Center: return "center";
    case marks::Jc::Right: return "right";
    case marks::Jc::Both: return "both";
  }
  // Reached only when the enum holds a value that none of the four cases name.
  return "left";
}

/// The pStyle text a style request writes; nothing for body text.
std::optional<std::string> style_text(const ParaStyleKind& style, const std::optional<std::string>& heading_id) {
  // Body text yields no value, so when set_para_attrs assigns the result, any existing pStyle is
  // cleared.
  if (style.kind == ParaStyleKind::Kind::BodyText) return std::nullopt;
  // An id resolved by the caller wins; without one, level 2 gives "Heading2".
  return heading_id ? *heading_id : "Heading" + std::to_string(style.level);
}

/// The first-line request as (attribute, text): firstLine for 0 or more, hanging
/// by the magnitude for a negative value.
std::pair<bool, std::string> first_line_write(std::int32_t v) {
  // Clamps first, so the negation below always fits; for example -720 gives {false, "720"}, 0
  // gives {true, "0"} and -40000 gives {false, "31680"}.
  const std::int32_t c = clamp_twips(v);
  if (c >= 0) return {true, std::to_string(c)};
  return {false, std::to_string(-static_cast<std::int64_t>(c))};
}

// A hanging indent is never negative here: -200 becomes "0" and 40000 becomes "31680".
std::string hanging_write(std::int32_t v) { return std::to_string(std::clamp(v, 0, kMaxTwips)); }

/// Applies the spacing and indentation attributes of a kept element's entry over
/// the typed record.
template <typename Rec>
void adopt_fields(std::optional<Rec>& typed, const std::optional<Rec>& entry) {
  // A kept element that was not parsed into this record leaves the typed record untouched.
  if (!entry) return;
  // Creates an empty record, so that values from the kept element have somewhere to land.
  if (!typed) typed = Rec{};
  auto over = [](std::optional<std::string>& dst, const std::optional<std::string>& src) {
    // Only attributes the kept element actually carried overwrite the typed ones; attributes it
    // lacked keep their typed values.
    if (src) dst = src;
  };
  // Chosen at compile time; any record type other than Spacing takes the indentation branch.
  if constexpr (std::is_same_v<Rec, model::Spacing>) {
    over(typed->before, entry->before);
    over(typed->before_lines, entry->before_lines);
    over(typed->before_autospacing, entry->before_autospacing);
    over(typed->after, entry->after);
    over(typed->after_lines, entry->after_lines);
    over(typed->after_autospacing, entry->after_autospacing);
    over(typed->line, entry->line);
    over(typed->line_rule, entry->line_rule);
  } else {
    over(typed->left, entry->left);
    over(typed->left_chars, entry->left_chars);
    over(typed->right, entry->right);
    over(typed->right_chars, entry->right_chars);
    over(typed->hanging, entry->hanging);
    over(typed->hanging_chars, entry->hanging_chars);
    over(typed->first_line, entry->first_line);
    over(typed->first_line_chars, entry->first_line_chars);
  }
}

// Its order must match the order of ParaBorderPatch::edges, because set_para_attrs and
// para_would_change pair edges[i] with kEdges[i].
constexpr std::array<PBdrEdge, 6> kEdges = {PBdrEdge::Top,   PBdrEdge::Left,    PBdrEdge::Bottom,
                                            PBdrEdge::Right, PBdrEdge::Between, PBdrEdge::Bar};

}  // namespace

namespace border_patch {

bool ParaBorderPatch::all_keep() const {
  // Also true when no edge asks for a change at all; a patch like that counts as no border request
  // everywhere in this file.
  return std::all_of(edges.begin(), edges.end(), [](const EdgePatch& e) { return e.kind == EdgePatch::Kind::Keep; });
}

}  // namespace border_patch

std::optional<std::pair<std::string, std::string>> line_texts(const ParaLine& line) {
  switch (line.kind) {
    case ParaLine::Kind::Auto: {
      // A NaN or infinite line count yields nothing, and apply_para_attrs rejects the request
      // because of it.
      if (!std::isfinite(line.lines)) return std::nullopt;
      // Converts a line count to 240ths of a line: 1.5 lines gives 360 and 1 line gives 240.
      const double v = std::round(static_cast<double>(line.lines) * 240.0);
      // Clamping happens before the cast, so the cast always fits; a negative count gives "0" and
      // 200 lines gives "31680".
      return std::pair{std::to_string(static_cast<std::int32_t>(std::clamp(v, 0.0, 31680.0))), std::string("auto")};
    }
    case ParaLine::Kind::Exact: return std::pair{twips_text(line.twips), std::string("exact")};
    case ParaLine::Kind::AtLeast: return std::pair{twips_text(line.twips), std::string("atLeast")};
  }
  // Reached only for a kind that none of the cases name.
  return std::nullopt;
}

std::string twips_text(std::int32_t v) { return std::to_string(clamp_twips(v)); }

bool ParaAttrs::is_empty() const {
  // A border patch that keeps every edge counts as empty, the same as having no border request.
  return !style && !jc && !line && !space_before && !space_after && !ind_left && !ind_first_line && !ind_right &&
         !ind_hanging && (!borders || borders->all_keep());
}

void set_para_attrs(Node<model::Paragraph>& para, const ParaAttrs& attrs, const std::optional<std::string>& heading_id,
                    const DemotedMap& demoted) {
  auto& p_pr = para.value.p_pr;
  // A paragraph without pPr gets a new pPr node with no properties, so that the writes below
  // always have a target.
  if (!p_pr) p_pr = Node<model::PPr>{model::PPr{}, NodeId{0xFFFFFFFFu}, {}, {}, {}};
  auto& p = p_pr->value;

  // Kept pPr children named in the demoted map are folded into the typed record first. The
  // requested attributes are written afterwards, so they override the folded values field by
  // field.
  if (!demoted.empty()) {
    for (const auto& [pos, id] : p_pr->kept) {
      const auto it = demoted.find(id);
      if (it == demoted.end()) continue;
      adopt_fields(p.spacing, it->second.spacing);
      adopt_fields(p.ind, it->second.ind);
      if (const auto& bdr = it->second.pbdr) {
        if (!p.p_bdr) p.p_bdr = model::PBdr{};
        // Only edges the kept pBdr actually had replace the typed edges.
        for (const auto e : kEdges)
          if (bdr->edge(e)) p.p_bdr->edge(e) = bdr->edge(e);
      }
    }
    // The demoted elements are dropped, so the element is no longer kept raw next to its typed
    // values. Entries for jc and pStyle carry no fields, but they are dropped here too.
    std::erase_if(p_pr->kept, [&](const kivo_xmltree::node::KeptChild& k) { return demoted.contains(k.second); });
  }

  if (attrs.jc) p.jc = std::string(jc_text(*attrs.jc));
  if (attrs.style) p.p_style = style_text(*attrs.style, heading_id);

  // A line that converts to nothing leaves line and lineRule as they were.
  const auto line = attrs.line ? line_texts(*attrs.line) : std::nullopt;
  // The spacing record is created only when at least one spacing value will be written.
  if (line || attrs.space_before || attrs.space_after) {
    if (!p.spacing) p.spacing = model::Spacing{};
    auto& s = *p.spacing;
    if (line) {
      s.line = line->first;
      s.line_rule = line->second;
    }
    if (attrs.space_before) {
      s.before = twips_text(*attrs.space_before);
      // Writing a twips value also clears the lines and autospacing forms of the same side, so
      // only the twips value remains on that side.
      s.before_lines.reset();
      s.before_autospacing.reset();
    }
    if (attrs.space_after) {
      s.after = twips_text(*attrs.space_after);
      s.after_lines.reset();
      s.after_autospacing.reset();
    }
  }

  if (attrs.ind_left || attrs.ind_right || attrs.ind_first_line || attrs.ind_hanging) {
    if (!p.ind) p.ind = model::Ind{};
    auto& ind = *p.ind;
    if (attrs.ind_left) {
      ind.left = twips_text(*attrs.ind_left);
      ind.left_chars.reset();
    }
    if (attrs.ind_right) {
      ind.right = twips_text(*attrs.ind_right);
      ind.right_chars.reset();
    }
    // firstLine and hanging exclude each other: a value of 0 or more writes firstLine and clears
    // hanging, while -360 writes hanging "360" and clears firstLine, in each case together with
    // their chars forms.
    if (attrs.ind_first_line) {
      auto [first, text] = first_line_write(*attrs.ind_first_line);
      if (first) {
        ind.first_line = std::move(text);
        ind.first_line_chars.reset();
        ind.hanging.reset();
        ind.hanging_chars.reset();
      } else {
        ind.hanging = std::move(text);
        ind.hanging_chars.reset();
        ind.first_line.reset();
        ind.first_line_chars.reset();
      }
    }
    // apply_para_attrs rejects a request that has both hanging and first line. If both reach this
    // function, hanging is written last and wins.
    if (attrs.ind_hanging) {
      ind.hanging = hanging_write(*attrs.ind_hanging);
      ind.hanging_chars.reset();
      ind.first_line.reset();
      ind.first_line_chars.reset();
    }
  }

  if (attrs.borders && !attrs.borders->all_keep()) {
    if (!p.p_bdr) p.p_bdr = model::PBdr{};
    auto& bdr = *p.p_bdr;
    for (std::size_t i = 0; i < kEdges.size(); ++i) {
      const auto& patch = attrs.borders->edges[i];
      if (patch.kind == EdgePatch::Kind::Keep) continue;
      // Drops the ordering entries of every edge this patch touches, whether the edge is set or
      // removed.
      std::erase_if(bdr.order, [&](const auto& o) { return o.second == kEdges[i]; });
      if (patch.kind == EdgePatch::Kind::Set)
        bdr.edge(kEdges[i]) = patch.border;
      else
        bdr.edge(kEdges[i]).reset();
    }
    // A pBdr left with no edges is removed entirely instead of being written empty.
    if (bdr.is_empty()) p.p_bdr.reset();
  }
}

// Read-only counterpart of set_para_attrs. It builds the same texts with the same converters and
// compares them as strings, so it reports a change exactly where a written value would differ from
// the stored one.
bool para_would_change(const Node<model::Paragraph>& para, const ParaAttrs& attrs,
                       const std::optional<std::string>& heading_id) {
  // Stands in for a paragraph without pPr, so every comparison below can run against empty fields.
  static const model::PPr kEmpty{};
  const model::PPr& p = para.value.p_pr ? para.value.p_pr->value : kEmpty;
  if (attrs.style && style_text(*attrs.style, heading_id) != p.p_style) return true;
  if (attrs.line) {
    const auto line = line_texts(*attrs.line);
    if (line && (!p.spacing || p.spacing->line != line->first || p.spacing->line_rule != line->second)) return true;
  }
  // Compares through the parsed enum, so a stored value that parses to the requested alignment
  // counts as unchanged.
  if (attrs.jc && (!p.jc || marks::jc_from_wml(*p.jc) != attrs.jc)) return true;
  if (attrs.space_before && (!p.spacing || p.spacing->before != twips_text(*attrs.space_before))) return true;
  if (attrs.space_after && (!p.spacing || p.spacing->after != twips_text(*attrs.space_after))) return true;
  if (attrs.ind_left && (!p.ind || p.ind->left != twips_text(*attrs.ind_left))) return true;
  if (attrs.ind_right && (!p.ind || p.ind->right != twips_text(*attrs.ind_right))) return true;
  if (attrs.ind_first_line) {
    const auto [first, text] = first_line_write(*attrs.ind_first_line);
    // A negative first line is compared against the stored hanging value, where set_para_attrs
    // would write it.
    if (!p.ind || (first ? p.ind->first_line : p.ind->hanging) != text) return true;
  }
  if (attrs.ind_hanging && (!p.ind || p.ind->hanging != hanging_write(*attrs.ind_hanging))) return true;
  if (attrs.borders && !attrs.borders->all_keep()) {
    for (std::size_t i = 0; i < kEdges.size(); ++i) {
      const auto& patch = attrs.borders->edges[i];
      const std::optional<model::Border>* present = p.p_bdr ? &p.p_bdr->edge(kEdges[i]) : nullptr;
      // Removing an edge changes the paragraph only if that edge is present; setting one changes
      // it if the edge is absent or differs.
      if (patch.kind == EdgePatch::Kind::Remove && present && *present) return true;
      if (patch.kind == EdgePatch::Kind::Set && (!present || !*present || **present != patch.border)) return true;
    }
  }
  return false;
}

}  // namespace para_attrs

// For each paragraph of the span, finds kept pPr children whose local name matches an element this
// request will write. Each match is recorded by node id, and for pBdr, spacing and ind its
// attributes are parsed, so that set_para_attrs can fold them in and drop them.
para_attrs::DemotedMap EditDoc::ppr_demoted(const marks::SlotSpan& span, const para_attrs::ParaAttrs& attrs) const {
  para_attrs::DemotedMap out;
  std::vector<std::string_view> names;
  if (attrs.jc) names.push_back("jc");
  if (attrs.style) names.push_back("pStyle");
  if (attrs.line || attrs.space_before || attrs.space_after) names.push_back("spacing");
  if (attrs.ind_left || attrs.ind_first_line || attrs.ind_right || attrs.ind_hanging) names.push_back("ind");
  if (attrs.borders && !attrs.borders->all_keep()) names.push_back("pBdr");
  // With no element to write, no paragraph is scanned.
  if (names.empty()) return out;

  for_each_span_para(span.first_slot, span.first_para, span.last_slot, span.last_para,
                     [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& para) {
    if (!para.value.p_pr) return;
    for (const auto& [pos, id] : para.value.p_pr->kept) {
      const auto tag = tree().read_tag(id);
      if (!tag) continue;
      const auto local = tag->local_name();
      if (std::find(names.begin(), names.end(), local) == names.end()) continue;
      para_attrs::DemotedPPr entry;
      if (local == "pBdr") {
        model::PBdr bdr;
        for (const auto& c : tree().children(id)) {
          if (!c.is_elem()) continue;
          const auto edge_tag = tree().read_tag(c.node());
          if (!edge_tag) continue;
          const auto e = edge_tag->local_name();
          // Tries each of the six edge kinds by name; an edge tag that matches none is ignored.
          for (std::uint8_t k = 0; k < 6; ++k) {
            const auto kind = static_cast<model::border::PBdrEdge>(k);
            if (e == model::border::pbdr_edge_name(kind)) bdr.edge(kind) = model::Border::from_tag(*edge_tag);
          }
        }
        entry.pbdr = std::move(bdr);
      } else if (local == "spacing") {
        entry.spacing = model::Spacing{tag->attr("before"), tag->attr("beforeLines"), tag->attr("beforeAutospacing"),
                                       tag->attr("after"),  tag->attr("afterLines"),  tag->attr("afterAutospacing"),
                                       tag->attr("line"),   tag->attr("lineRule")};
      } else if (local == "ind") {
        // Reads the first attribute name and falls back to the second, so left or start, and right
        // or end, are both accepted.
        auto either = [&](std::string_view a, std::string_view b) {
          auto v = tag->attr(a);
          return v ? v : tag->attr(b);
        };
        entry.ind = model::Ind{either("left", "start"), tag->attr("leftChars"), either("right", "end"),
                               tag->attr("rightChars"), tag->attr("hanging"), tag->attr("hangingChars"),
                               tag->attr("firstLine"), tag->attr("firstLineChars")};
      }
      // jc and pStyle matches are stored with no fields; their presence alone makes set_para_attrs
      // drop them.
      out[id] = std::move(entry);
    }
  });
  return out;
}

// Returns true only if it changes the document. Validation, span planning and the no-change check
// all happen before anything is written, so a false return leaves the document untouched.
bool EditDoc::apply_para_attrs(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                               std::uint32_t focus_offset, para_attrs::ParaAttrs attrs,
                               std::optional<std::uint32_t> body_size) {
  using para_attrs::ParaStyleKind;
  if (attrs.is_empty()) return false;
  // firstLine and hanging exclude each other in the output, so asking for both is refused.
  if (attrs.ind_first_line && attrs.ind_hanging) return false;
  // A number of lines that is no number would be written as a meaningless 0.
  if (attrs.line && !para_attrs::line_texts(*attrs.line)) return false;
  const auto span = plan_marks(anchor_para, anchor_offset, focus_para, focus_offset);
  // A selection with no paragraph span changes nothing.
  if (!span) return false;

  const bool heading = attrs.style && attrs.style->kind == ParaStyleKind::Kind::Heading;
  std::optional<std::string> heading_id;
  if (heading)
    heading_id = m_parts.styles ? m_parts.styles->heading_style_id(attrs.style->level)
                                : "Heading" + std::to_string(attrs.style->level);

  const auto demoted = ppr_demoted(*span, attrs);
  // When demoted elements exist, the request always proceeds, because dropping them alters the
  // paragraph even if every value matches.
  if (demoted.empty()) {
    bool changes = false;
    for_each_span_para(span->first_slot, span->first_para, span->last_slot, span->last_para,
                       [&](std::uint64_t, std::uint64_t, const Node<model::Paragraph>& para) {
      // Once one paragraph would change, the remaining ones are visited without further checks.
      if (!changes) changes = para_attrs::para_would_change(para, attrs, heading_id);
    });
    if (!changes) return false;
  }

  if (heading) {
    // A heading request without a styles part is refused here, even though a fallback id was
    // computed above.
    if (!m_parts.styles) return false;
    auto& sheet = *m_parts.styles;
    const std::uint8_t level = attrs.style->level;
    // Adds the heading's style definitions only when neither a "Heading" id for the level nor a
    // known heading for it exists, and then asks for a full relayout.
    if (!sheet.has("Heading" + std::to_string(level)) && !sheet.headings().contains(level)) {
      auto defs = sheet.heading_defs(level, body_size, nullptr);
      if (!defs.empty()) {
        auto& added = sheet.state().added;
        added.insert(added.end(), defs.begin(), defs.end());
        m_pending_styles.insert(m_pending_styles.end(), defs.begin(), defs.end());
        m_full_relayout = true;
      }
    }
  }

  // Paragraph locations are collected before the mutation, and the callback writes through them
  // into m_slots instead of using the span it is given.
  const auto locs = span_para_locs(*span);
  const auto ranges = span_ranges(span->first_slot, span->first_para, span->last_slot, span->last_para);
  mutate(ranges, [&](std::span<SlotParas* const>) {
    for (const auto& [s, k] : locs) para_attrs::set_para_attrs(m_slots[s].paras[k], attrs, heading_id, demoted);
  });
  return true;
}

}  // namespace kivo_doc

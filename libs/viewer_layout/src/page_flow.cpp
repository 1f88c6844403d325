/*
 * Lays a document's body items out into pages. env_build gathers each section's geometry and its
 * header and footer, and measures footnote heights into the engine. Flow::step then places one
 * item at a time, switching to the next section's text area once the index passes that section's
 * carrier item. layout_items_full saves a checkpoint before each item. When a placed paragraph
 * asks for a float on an earlier page, it goes back to the first item begun on that page and lays
 * the items out again. Flow::finish flushes any pending border and hands back the result.
 */
#include "viewer_layout/page_flow.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "kivo_base/utf8.h"
#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tag.h"
#include "kivo_doc/edit_doc.h"
#include "viewer_layout/hf_claim.h"
#include "viewer_layout/incr.h"
#include "viewer_layout/para_border.h"
#include "viewer_layout/table_flow.h"

namespace viewer::layout::cursor_page {

namespace {

using kivo_wml::model::AltContent;
using kivo_wml::model::Hyperlink;
using kivo_wml::model::ParaEntry;
using kivo_wml::model::Paragraph;
using kivo_wml::model::Run;
using kivo_wml::model::SectPr;
using kivo_wml::model::Table;
using kivo_xmltree::node::Node;

// Carrier index used when no section properties are found; no item index is greater, so step never
// leaves that section.
constexpr std::uint64_t kNoCarrier = std::numeric_limits<std::uint64_t>::max();

// Looks at each run directly in the list and, recursively, inside hyperlinks.
bool holds_drawing(const std::vector<ParaEntry>& items) {
  for (const auto& [pos, item] : items) {
    if (const auto* r = std::get_if<Node<Run>>(&item)) {
      for (const auto& [rp, ri] : r->value.items)
        if (std::holds_alternative<kivo_wml::model::Box<kivo_wml::model::drawing::Drawing>>(ri)) return true;
    } else if (const auto* h = std::get_if<Node<Hyperlink>>(&item)) {
      if (holds_drawing(h->value.items)) return true;
    }
  }
  return false;
}

// A paragraph counts as blank when its text is empty after white space is trimmed.
bool blank_text(const Paragraph& p) {
  std::string text;
  kivo_wml::model::collect_text(p.items, text);
  return kivo::utf8::trim_white_space(text).empty();
}

}  // namespace

std::pair<float, float> text_area(Engine& engine, const sect::SectGeo& g, const hf_parts::PartBytes& header,
                                  const hf_parts::PartBytes& footer) {
  const float width = g.page_w - g.margin_left - g.margin_right;
  const float hh = header ? hf_claim::hf_content_height(engine, *header, width).first : 0.0f;
  const float fh = footer ? hf_claim::hf_content_height(engine, *footer, width).first : 0.0f;
  float top = g.margin_top;
  // Example: with margin_top 1440, header_dist 720 and a header 1000 high, top is 1720; a header
  // 500 high leaves top at 1440. The footer can only raise bottom.
  if (hh > 0.0f) top = std::max(hh + g.header_dist, g.margin_top);
  float bottom = g.page_h - g.margin_bottom;
  if (fh > 0.0f) bottom = std::min(g.page_h - g.footer_dist - fh, bottom);
  if (para_flow::debug_flag("O5_DBG_HF"))
    std::fputs(fmt::format("HF hdr_h={:.0f} ftr_h={:.0f} hd={} fd={} mt={} mb={} \u2192 top={:.0f} bottom={:.0f} "
                           "(ph\u2212mb={:.0f})\n",
                           hh, fh, g.header_dist, g.footer_dist, g.margin_top, g.margin_bottom, top, bottom,
                           g.page_h - g.margin_bottom)
                   .c_str(),
               stderr);
  return {top, bottom};
}

FnState measure_footnotes(Engine& engine, std::optional<std::string_view> footnotes, float width) {
  FnState fn;
  if (!footnotes) return fn;
  const std::string_view text = *footnotes;
  const std::size_t open = text.find("<w:footnotes");
  if (open == std::string_view::npos) return fn;
  const std::size_t gt = text.find('>', open);
  if (gt == std::string_view::npos) return fn;
  // 12 is the length of "<w:footnotes". The root's attributes, such as namespace declarations, are
  // copied onto the wrapper so that each note body parses with the same prefixes.
  const std::string root_attrs(text.substr(open + 12, gt - open - 12));
  const auto wrap = [&](std::string_view body) {
    return fmt::format("<w:document{}><w:body>{}</w:body></w:document>", root_attrs, body);
  };
  // Read with a pull reader so that the heights measured before a fault stay.
  struct Open {
    bool normal = true;
    std::int64_t id = 0;
    std::uint32_t content = 0;
  };
  std::optional<Open> open_note;
  const auto read_note = [](std::string_view tag) {
    Open o;
    kivo_xmlpull::AttributeReader attrs(tag, false);
    while (auto a = attrs.next()) {
      if (!*a) continue;
      const std::string_view key = (*a)->key;
      if (key.starts_with("xmlns")) continue;
      const std::string_view local = kivo_xmltree::tree::local_name(key);
      if (local == "type") o.normal = (*a)->value == "normal";
      if (local == "id") {
        std::string_view v = (*a)->value;
        if (v.starts_with('+')) v.remove_prefix(1);
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The id may start with "+", and the whole value must parse; otherwise it is 0, so every
        // bad id shares key 0 and the last one wins.
        o.id = ec == std::errc() && end == v.data() + v.size() && !v.empty() ? n : 0;
      }
    }
    return o;
  };
  kivo_xmlpull::Reader reader(text);
  std::size_t depth = 0;
  for (;;) {
    const auto ev = reader.next();
    // A reader fault ends the loop just like the end event, and the heights already stored stay.
    if (!ev || ev->kind == kivo_xmlpull::EventKind::End) break;
    const bool is_note = kivo_xmltree::tree::local_name(ev->name) == "footnote";
    if (ev->kind == kivo_xmlpull::EventKind::StartTag) {
      ++depth;
      // The root is at depth 1, so notes are start tags at depth 2; footnote tags found while a
      // note is open are ignored.
      if (depth == 2 && is_note && !open_note) {
        open_note = read_note(text.substr(ev->start, ev->end - ev->start));
        open_note->content = ev->end;
      }
    } else if (ev->kind == kivo_xmlpull::EventKind::EmptyTag) {
      // Empty tags do not change depth, so a self-closed note is seen at depth 1 and, if normal,
      // gets height 0.
      if (depth == 1 && is_note)
        if (const Open o = read_note(text.substr(ev->start, ev->end - ev->start)); o.normal) fn.heights[o.id] = 0.0f;
    } else if (ev->kind == kivo_xmlpull::EventKind::EndTag) {
      if (depth == 2 && is_note && open_note) {
        // Notes that are not normal are closed without being measured.
        if (open_note->normal && open_note->content <= ev->start) {
          const auto [h, trailing] = hf_claim::wrapped_flow_height(
              engine, wrap(text.substr(open_note->content, ev->start - open_note->content)), width);
          fn.heights[open_note->id] = h + trailing;
        }
        open_note.reset();
      }
      if (depth > 0) --depth;
    }
  }
  // The separator is measured as the height of one empty paragraph.
  fn.separator = hf_claim::wrapped_flow_height(engine, wrap("<w:p/>"), width).first;
  return fn;
}

FlowEnv env_build(Engine& engine, const kivo_xmltree::XmlTree& tree, const std::vector<FlowItem>& items,
                  const ParaMap* para_map, const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes,
                  bool measure) {
  FlowEnv env;
  env.para_map = para_map;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const FlowItem& it = items[i];
    // A section's carrier is the item that ends it: a body section element, or a paragraph that
    // holds one in its properties, either parsed or kept as a raw tag.
    if (it.kind == FlowItemKind::SectPr && it.sect_pr) {
      env.sections.emplace_back(i, sect::sect_geo_typed(tree, *it.sect_pr));
    } else if (it.kind == FlowItemKind::Paragraph && it.paragraph && it.paragraph->value.p_pr) {
      const auto& ppr = *it.paragraph->value.p_pr;
      if (ppr.value.sect_pr) env.sections.emplace_back(i, sect::sect_geo_typed(tree, *ppr.value.sect_pr));
      for (const auto& [pos, id] : ppr.kept)
        if (auto tag = tree.read_tag(id); tag && tag->is("sectPr")) env.sections.emplace_back(i, sect::sect_geo_tree(tree, id));
    }
  }
  if (env.sections.empty()) env.sections.emplace_back(kNoCarrier, sect::SectGeo{});

  const auto find = [](const std::vector<hf_parts::HfPart>& parts, const std::optional<std::string>& rid,
                       hf_parts::PartBytes& current) {
    if (!rid) return;
    for (const auto& p : parts)
      if (std::find(p.rel_ids.begin(), p.rel_ids.end(), *rid) != p.rel_ids.end()) {
        current = p.bytes;
        return;
      }
  };
  hf_parts::PartBytes header, footer;
  // header and footer carry over between sections: a section whose rid is missing or matches no
  // part reuses the previous section's part. env.hf runs parallel to env.sections.
  for (const auto& [carrier, g] : env.sections) {
    find(hf.headers, g.header_rid, header);
    find(hf.footers, g.footer_rid, footer);
    env.hf.emplace_back(header, footer);
  }

  // The page size and the starting text area come from the first section.
  const sect::SectGeo& g = env.sections.front().second;
  env.page_w = g.page_w;
  env.page_h = g.page_h;
  env.text_left = g.margin_left;
  env.text_width = g.page_w - g.margin_left - g.margin_right;
  std::tie(env.text_top, env.text_bottom) = text_area(engine, g, env.hf.front().first, env.hf.front().second);
  if (measure) engine.fn_state = measure_footnotes(engine, footnotes, env.text_width);
  return env;
}

Flow::Flow(const FlowEnv& env) {
  state.cursor = Cursor::start(env.text_top, env.text_bottom);
  state.text_left = env.text_left;
  state.text_width = env.text_width;
  out.pages.emplace_back();
  out.sect_first_page.push_back(0);
}

para_flow::FloatRequest Flow::step(Engine& engine, const kivo_xmltree::XmlTree& tree, const FlowEnv& env,
                                   std::uint64_t index, const FlowItem& item) {
  FlowState& s = state;
  Cursor& cur = s.cursor;
  const auto old_page = [&](const floats::FloatBox& b) { return b.page < cur.page; };
  const auto& held = std::as_const(s.floats).boxes();
  // Floats from pages before the cursor's page are dropped before each item.
  if (std::any_of(held.begin(), held.end(), old_page)) std::erase_if(s.floats.boxes(), old_page);

  const bool has_next = s.section + 1 < env.sections.size();
  // The pending paragraph border is flushed before any item that is not a paragraph, and before a
  // section boundary is crossed.
  if (item.kind != FlowItemKind::Paragraph || (has_next && index > env.sections[s.section].first))
    para_border::flush(s.pend_border, cur, out.pages);

  // The test is index > carrier, so the carrier item still belongs to the section it ends; one
  // item can cross several sections.
  while (s.section + 1 < env.sections.size() && index > env.sections[s.section].first) {
    s.section += 1;
    const sect::SectGeo& g = env.sections[s.section].second;
    if (para_flow::debug_flag("O5_DBG_SECT"))
      std::fputs(fmt::format("SECT idx={} t\u1ea1i item {} page={} y={:.0f} top={:.0f} \u2192 cont={}\n", s.section,
                             index, cur.page + 1, cur.y, cur.top, g.continuous)
                     .c_str(),
                 stderr);
    const auto [top, bottom] = text_area(engine, g, env.hf[s.section].first, env.hf[s.section].second);
    // A continuous section stays on the same page and breaks only when y is already below the new
    // bottom.
    if (g.continuous) {
      cur.top = top;
      cur.full_bottom = bottom;
      // Space reserved on the page, such as for footnotes, is kept off the new bottom.
      cur.bottom = bottom - cur.reserved;
      if (cur.y > cur.full_bottom) {
        cur.page_break(out.pages);
        cur.y = top;
      }
    } else {
      cur.page_break(out.pages);
      cur.top = top;
      cur.full_bottom = bottom;
      cur.bottom = bottom - cur.reserved;
      cur.y = top;
    }
    s.text_left = g.margin_left;
    s.text_width = g.page_w - g.margin_left - g.margin_right;
    out.sect_first_page.push_back(cur.page);
  }

  const sect::SectGeo& section = env.sections[std::min<std::size_t>(s.section, env.sections.size() - 1)].second;
  para_flow::FlowRefs refs{out.pages, cur, out.carets, s.pend_gap, s.reserved_footnotes, s.counters,
                           out.markers, s.floats, s.pend_border};
  switch (item.kind) {
    case FlowItemKind::SectPr:
    case FlowItemKind::Other:
      return std::nullopt;
    case FlowItemKind::Table:
      if (item.table) table_flow::place_table(engine, tree, item.table->value, item.para, env.para_map, s, out);
      return std::nullopt;
    case FlowItemKind::Paragraph: {
      if (!item.paragraph) return std::nullopt;
      const Paragraph& p = item.paragraph->value;
      // Only a blank paragraph without drawings that ends the current section is laid out as a
      // carrier.
      const bool carrier = s.section < env.sections.size() && env.sections[s.section].first == index &&
                           blank_text(p) && !holds_drawing(p.items);
      return para_flow::place_para_flow(engine, tree, p, s.text_left, s.text_width, refs, s.para, carrier, section);
    }
  }
  return std::nullopt;
}

Laid Flow::finish(const FlowEnv& env) {
  para_border::flush(state.pend_border, state.cursor, out.pages);
  if (out.pages.empty()) out.pages.emplace_back();
  for (std::size_t i = 0; i < env.sections.size(); ++i) out.sections.push_back(env.sections[i]);
  // Page size is truncated to integers through trunc_sat.
  out.page_wh = {trunc_sat(env.page_w), trunc_sat(env.page_h)};
  out.has_checkboxes = out.scan_checkboxes();
  return std::move(out);
}

std::vector<FlowItem> items_of(const kivo_wml::model::Document& doc) {
  std::vector<FlowItem> items;
  if (!doc.body) return items;
  std::uint64_t paras = 0;
  for (const auto& [pos, entry] : doc.body->value.items) {
    FlowItem it;
    // para is the number of paragraphs before this item, so a table carries the index of the next
    // paragraph.
    it.para = paras;
    if (const auto* p = std::get_if<Node<Paragraph>>(&entry)) {
      it.kind = FlowItemKind::Paragraph;
      it.paragraph = p;
      ++paras;
    } else if (const auto* t = std::get_if<Node<Table>>(&entry)) {
      it.kind = FlowItemKind::Table;
      it.table = t;
    } else if (const auto* sp = std::get_if<Node<SectPr>>(&entry)) {
      it.kind = FlowItemKind::SectPr;
      it.sect_pr = sp;
    }
    items.push_back(it);
  }
  return items;
}

Laid layout_items_full(Engine& engine, const kivo_xmltree::XmlTree& tree, const std::vector<FlowItem>& items,
                       const ParaMap* para_map, const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes) {
  const FlowEnv env = env_build(engine, tree, items, para_map, hf, footnotes, true);
  Flow flow(env);
  std::set<std::uint32_t> rewound;
  std::vector<FlowCk> cks;
  cks.reserve(items.size());
  std::size_t i = 0;
  while (i < items.size()) {
    flow.state.para = items[i].para;
    // After a rewind, checkpoints from the restart point on are dropped and saved again.
    if (cks.size() > i) cks.resize(i);
    cks.push_back(checkpoint(flow.state, flow.out));
    const para_flow::FloatRequest req = flow.step(engine, tree, env, i, items[i]);
    // The set lets each float id cause at most one rewind, so the loop always ends.
    if (req && rewound.insert(req->id).second) {
      // Lay the float's page again from the first item that started on it.
      std::size_t back = i;
      while (back > 0 && cks[back - 1].state.cursor.page >= req->page) --back;
      FlowCk ck = cks[back];
      restore(ck, flow.state, flow.out);
      floats::FloatBox box = *req;
      // The float is pushed after the restore so that the restored state does not drop it.
      box.rewind = true;
      flow.state.floats.push(box);
      cks.resize(back);
      i = back;
      continue;
    }
    ++i;
  }
  // The checkpoints stay with the result.
  flow.out.checkpoints = std::move(cks);
  return flow.finish(env);
}

Laid layout_inner(const kivo_wml::model::Document& doc, const kivo_xmltree::XmlTree& tree, Engine& engine,
                  const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes) {
  return layout_items_full(engine, tree, items_of(doc), nullptr, hf, footnotes);
}

}  // namespace viewer::layout::cursor_page

namespace viewer::layout {

std::pair<Laid, std::map<std::string, kivo_font::FaceRef, std::less<>>> layout_with_engine(
    const kivo_wml::model::Document& doc, const kivo_xmltree::XmlTree& tree, std::optional<std::string_view> styles,
    std::optional<std::string_view> theme, std::optional<std::string_view> numbering,
    std::optional<std::string_view> settings, const hf_parts::HfParts& hf, std::optional<std::string_view> footnotes) {
  Engine engine(styles, theme, numbering, settings);
  engine.images = hf.images;
  Laid laid = cursor_page::layout_inner(doc, tree, engine, hf, footnotes);
  // The face map is taken after layout, so it holds the faces that layout used.
  return {std::move(laid), engine.faces_snapshot()};
}

Laid layout_edit_full(Engine& engine, const kivo_doc::EditDoc& doc, const hf_parts::HfParts& hf,
                      std::optional<std::string_view> footnotes) {
  // List definitions are synced before layout so that numbering reflects the edited document.
  sync_list_defs(engine, doc);
  engine.images = hf.images;
  const kivo_doc::EditView view = doc.view();
  return cursor_page::layout_items_full(engine, doc.tree(), flow_items_of_view(view), &view.para_map, hf, footnotes);
}

}  // namespace viewer::layout

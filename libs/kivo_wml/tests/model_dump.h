// A canonical text dump of a document model for comparing two models built from
// different bytes: node ids and positions are left out, kept children appear as
// their bytes in merged source order, typed values as text.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "kivo_wml/model/document.h"
#include "kivo_wml/model/table.h"
#include "kivo_wml/serialize/slots.h"

namespace kivo_wml::testing {

namespace m = kivo_wml::model;
using kivo_xmltree::XmlTree;

class ModelDump {
public:
  explicit ModelDump(const XmlTree& tree) : m_tree(tree) {}

  std::string document(const m::Node<m::Document>& doc) {
    header("document", doc);
    if (doc.value.body) {
      header("body", *doc.value.body);
      ++m_depth;
      std::vector<Entry> entries;
      for (const auto& [pos, item] : doc.value.body->value.items) entries.push_back({pos, [this, &item] { body_item(item); }});
      kept_entries(doc.value.body->kept, entries);
      flush(entries);
      --m_depth;
    }
    return m_out;
  }

  std::string paragraph_only(const m::Node<m::Paragraph>& p) {
    paragraph(p);
    return m_out;
  }

  std::string p_pr_only(const m::Node<m::PPr>& p) {
    p_pr(p);
    return m_out;
  }

  std::string r_pr_only(const m::Node<m::RPr>& r) {
    r_pr(r);
    return m_out;
  }

  std::string table_only(const m::Node<m::Table>& t) {
    table(t);
    return m_out;
  }

private:
  struct Entry {
    std::uint32_t pos;
    std::function<void()> write;
  };

  void line(const std::string& s) {
    m_out.append(static_cast<std::size_t>(m_depth) * 2, ' ');
    m_out += s;
    m_out += '\n';
  }

  template <typename T>
  void header(std::string_view what, const m::Node<T>& node) {
    std::string s(what);
    for (const auto& d : node.xmlns_decls) s += fmt::format(" xmlns:{}={}", d.prefix, d.uri);
    for (const auto& a : node.attrs) s += fmt::format(" {}:{}{{{}}}={}", a.name.prefix, a.name.local, a.name.uri, a.value);
    line(s);
  }

  void kept_entries(const std::vector<kivo_xmltree::node::KeptChild>& kept, std::vector<Entry>& entries) {
    for (const auto& [pos, id] : kept)
      entries.push_back({pos, [this, id = id] {
                           std::string bytes;
                           kivo_wml::serialize::push_node(m_tree, id, bytes);
                           line("kept " + bytes);
                         }});
  }

  void flush(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pos < b.pos; });
    for (auto& e : entries) e.write();
  }

  static std::string opt(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "-"; }

  void body_item(const m::BodyItem& item) {
    if (const auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) paragraph(*p);
    else if (const auto* t = std::get_if<m::Node<m::Table>>(&item)) table(*t);
    else if (const auto* s = std::get_if<m::Node<m::SectPr>>(&item)) sect_pr(*s);
    else if (const auto* a = std::get_if<m::AltContent>(&item)) alt(*a);
  }

  void bytes_line(std::string_view what, kivo_xmltree::NodeId id) {
    std::string bytes;
    kivo_wml::serialize::push_node(m_tree, id, bytes);
    line(fmt::format("{} {}", what, bytes));
  }

  void table(const m::Node<m::Table>& node) {
    header("tbl", node);
    ++m_depth;
    const auto& t = node.value;
    if (t.tbl_pr) tbl_pr(*t.tbl_pr);
    if (t.tbl_grid) {
      header("tblGrid", *t.tbl_grid);
      ++m_depth;
      std::vector<Entry> entries;
      for (const auto& [pos, col] : t.tbl_grid->value.cols)
        entries.push_back({pos, [this, &col] { line("gridCol " + opt(col.w)); }});
      kept_entries(t.tbl_grid->kept, entries);
      flush(entries);
      --m_depth;
    }
    std::vector<Entry> entries;
    for (const auto& [pos, row] : t.rows) entries.push_back({pos, [this, &row] { table_row(row); }});
    kept_entries(node.kept, entries);
    flush(entries);
    --m_depth;
  }

  void table_row(const m::Node<m::Row>& node) {
    header("tr", node);
    ++m_depth;
    const auto& r = node.value;
    if (r.tbl_pr_ex) bytes_line("tblPrEx", *r.tbl_pr_ex);
    if (r.tr_pr) {
      const auto& p = r.tr_pr->value;
      props(*r.tr_pr, p.order, [&](m::TrPrKind k) {
        using K = m::TrPrKind;
        switch (k) {
          case K::TrHeight: return fmt::format("{} {}", opt(p.tr_height->val), opt(p.tr_height->h_rule));
          case K::CantSplit: return opt(p.cant_split);
          case K::TblHeader: return opt(p.tbl_header);
          case K::Jc: return opt(p.jc);
          case K::GridBefore: return opt(p.grid_before);
          case K::GridAfter: return opt(p.grid_after);
          case K::WBefore: return measure(p.w_before);
          case K::WAfter: return measure(p.w_after);
          case K::TblCellSpacing: return measure(p.tbl_cell_spacing);
        }
        return std::string();
      }, m::tr_pr::tr_pr_kind_name);
    }
    std::vector<Entry> entries;
    for (const auto& [pos, cell] : r.cells) entries.push_back({pos, [this, &cell] { table_cell(cell); }});
    kept_entries(node.kept, entries);
    flush(entries);
    --m_depth;
  }

  void table_cell(const m::Node<m::Cell>& node) {
    header("tc", node);
    ++m_depth;
    const auto& c = node.value;
    if (c.tc_pr) {
      const auto& p = c.tc_pr->value;
      props(*c.tc_pr, p.order, [&](m::TcPrKind k) {
        using K = m::TcPrKind;
        switch (k) {
          case K::TcW: return measure(p.tc_w);
          case K::GridSpan: return opt(p.grid_span);
          case K::VMerge: return opt(p.v_merge);
          case K::TcBorders: return borders(*p.tc_borders);
          case K::Shd: return shd(*p.shd);
          case K::NoWrap: return opt(p.no_wrap);
          case K::TcMar: return cell_mar(*p.tc_mar);
          case K::TextDirection: return opt(p.text_direction);
          case K::VAlign: return opt(p.v_align);
          case K::HideMark: return opt(p.hide_mark);
        }
        return std::string();
      }, m::tc_pr::tc_pr_kind_name);
    }
    std::vector<Entry> entries;
    for (const auto& [pos, item] : c.items) entries.push_back({pos, [this, &item] { body_item(item); }});
    kept_entries(node.kept, entries);
    flush(entries);
    --m_depth;
  }

  void tbl_pr(const m::Node<m::TblPr>& node) {
    const auto& p = node.value;
    props(node, p.order, [&](m::TblPrKind k) {
      using K = m::TblPrKind;
      switch (k) {
        case K::TblStyle: return opt(p.tbl_style);
        case K::TblpPr: {
          const auto& t = *p.tblp_pr;
          return fmt::format("{} {} {} {} {} {} {} {} {}", opt(t.left_from_text), opt(t.right_from_text),
                             opt(t.bottom_from_text), opt(t.vert_anchor), opt(t.horz_anchor), opt(t.tblp_x_spec),
                             opt(t.tblp_x), opt(t.tblp_y_spec), opt(t.tblp_y));
        }
        case K::TblOverlap: return opt(p.tbl_overlap);
        case K::TblW: return measure(p.tbl_w);
        case K::Jc: return opt(p.jc);
        case K::TblCellSpacing: return measure(p.tbl_cell_spacing);
        case K::TblInd: return measure(p.tbl_ind);
        case K::TblBorders: return borders(*p.tbl_borders);
        case K::Shd: return shd(*p.shd);
        case K::TblLayout: return opt(p.tbl_layout);
        case K::TblCellMar: return cell_mar(*p.tbl_cell_mar);
        case K::TblLook: {
          const auto& l = *p.tbl_look;
          return fmt::format("{} {} {} {} {} {} {}", opt(l.val), opt(l.first_row), opt(l.last_row),
                             opt(l.first_column), opt(l.last_column), opt(l.no_h_band), opt(l.no_v_band));
        }
      }
      return std::string();
    }, m::tbl_pr::tbl_pr_kind_name);
  }

  /// A property element: each typed field as "name value" and the kept children,
  /// in source order.
  template <typename T, typename Kind, typename Value>
  void props(const m::Node<T>& node, const std::vector<std::pair<std::uint32_t, Kind>>& order, Value value,
             std::string_view (*name)(Kind)) {
    header(name_of<T>(), node);
    ++m_depth;
    std::vector<Entry> entries;
    for (const auto& [pos, kind] : order)
      entries.push_back({pos, [this, kind = kind, &value, name] { line(fmt::format("{} {}", name(kind), value(kind))); }});
    kept_entries(node.kept, entries);
    flush(entries);
    --m_depth;
  }

  template <typename T>
  static std::string_view name_of() {
    if constexpr (std::is_same_v<T, m::TblPr>) return "tblPr";
    else if constexpr (std::is_same_v<T, m::TrPr>) return "trPr";
    else return "tcPr";
  }

  static std::string measure(const std::optional<m::Measure>& v) {
    return v ? fmt::format("{} {}", opt(v->w), opt(v->type)) : "-";
  }
  static std::string shd(const m::TblShd& s) {
    return fmt::format("{} {} {} {} {} {}", opt(s.val), opt(s.color), opt(s.fill), opt(s.theme_fill),
                       opt(s.theme_fill_tint), opt(s.theme_fill_shade));
  }
  static std::string border_text(const m::Border& b) {
    return fmt::format("[{} {} {} {} {} {} {} {} {}]", opt(b.val), opt(b.sz), opt(b.space), opt(b.color),
                       opt(b.theme_color), opt(b.theme_tint), opt(b.theme_shade), opt(b.shadow), opt(b.frame));
  }
  static std::string borders(const m::Borders& b) {
    std::string s;
    for (const auto& [pos, e] : b.order)
      if (const auto& edge = b.edge(e)) s += fmt::format(" {}{}", m::border::borders_edge_name(e), border_text(*edge));
    return s;
  }
  static std::string cell_mar(const m::CellMar& c) {
    std::string s;
    for (const auto& [pos, e] : c.order)
      if (const auto& edge = c.edge(e)) s += fmt::format(" {}[{}]", m::border::cell_mar_edge_name(e), measure(*edge));
    return s;
  }

  void alt(const m::AltContent& a) {
    std::string bytes;
    kivo_wml::serialize::push_node(m_tree, a.node, bytes);
    line(fmt::format("alt chosen={}/{} branches={} fallback={} {}", static_cast<int>(a.chosen.kind), a.chosen.index,
                     a.branch_count, a.has_fallback, bytes));
  }

  void paragraph(const m::Node<m::Paragraph>& p) {
    header("p", p);
    ++m_depth;
    if (p.value.p_pr) p_pr(*p.value.p_pr);
    para_items(p.value.items, p.kept);
    --m_depth;
  }

  void para_items(const std::vector<m::ParaEntry>& items, const std::vector<kivo_xmltree::node::KeptChild>& kept) {
    std::vector<Entry> entries;
    for (const auto& [pos, item] : items) entries.push_back({pos, [this, &item] { para_item(item); }});
    kept_entries(kept, entries);
    flush(entries);
  }

  void para_item(const m::ParaItem& item) {
    if (const auto* r = std::get_if<m::Node<m::Run>>(&item)) {
      run(*r);
    } else if (const auto* h = std::get_if<m::Node<m::Hyperlink>>(&item)) {
      header(fmt::format("hyperlink r:id={} anchor={} history={}", opt(h->value.r_id.to_optional()), opt(h->value.anchor.to_optional()),
                         h->value.history ? (*h->value.history ? "1" : "0") : "-"),
             *h);
      ++m_depth;
      para_items(h->value.items, h->kept);
      --m_depth;
    } else if (const auto* a = std::get_if<m::AltContent>(&item)) {
      alt(*a);
    } else if (const auto* f = std::get_if<m::FieldCheckbox>(&item)) {
      line(fmt::format("fieldCheckbox state={} read={} nodes={} checked={}", f->state, f->state_read, f->nodes.size(),
                       f->state_node.has_value()));
      ++m_depth;
      for (auto id : f->nodes) bytes_line("node", id);
      --m_depth;
    } else if (const auto* b = std::get_if<m::SdtCheckbox>(&item)) {
      line(fmt::format("sdtCheckbox state={} read={} on={:x} off={:x} glyph={}", b->state, b->state_read, b->on_glyph,
                       b->off_glyph, b->glyph_text.has_value()));
      ++m_depth;
      bytes_line("sdt", b->sdt);
      --m_depth;
    }
  }

  void run(const m::Node<m::Run>& r) {
    header("r", r);
    ++m_depth;
    if (r.value.r_pr) r_pr(*r.value.r_pr);
    std::vector<Entry> entries;
    for (const auto& [pos, item] : r.value.items) entries.push_back({pos, [this, &item] { run_item(item); }});
    kept_entries(r.kept, entries);
    flush(entries);
    --m_depth;
  }

  void run_item(const m::RunItem& item) {
    namespace ri = m::run_item;
    if (const auto* t = std::get_if<ri::Text>(&item)) {
      auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
      const bool edge = !t->text.empty() && (ws(t->text.front()) || ws(t->text.back()));
      line(fmt::format("t preserve={} \"{}\"", t->preserve || edge, t->text));
    } else if (const auto* b = std::get_if<ri::Br>(&item)) {
      line(fmt::format("br {} {}", opt(b->break_type), opt(b->clear)));
    } else if (std::holds_alternative<ri::Cr>(item)) {
      line("cr");
    } else if (std::holds_alternative<ri::Tab>(item)) {
      line("tab");
    } else if (std::holds_alternative<ri::ContinuationSeparator>(item)) {
      line("continuationSeparator");
    } else if (const auto* f = std::get_if<ri::FootnoteReference>(&item)) {
      std::string bytes;
      kivo_wml::serialize::push_node(m_tree, f->node, bytes);
      line(fmt::format("footnoteReference {} {}", f->id ? std::to_string(*f->id) : "-", bytes));
    } else if (const auto* d = std::get_if<m::Box<m::drawing::Drawing>>(&item)) {
      // The writer copies a drawing as the tree holds it, so its bytes are what counts.
      if (*d)
        bytes_line("drawing", (*d)->node);
      else
        line("drawing -");
    } else if (const auto* a = std::get_if<m::AltContent>(&item)) {
      alt(*a);
    }
  }

  void r_pr(const m::Node<m::RPr>& node) {
    header("rPr", node);
    ++m_depth;
    const auto& r = node.value;
    auto on = [](const std::optional<bool>& v) { return v ? (*v ? "on" : "off") : "-"; };
    std::vector<Entry> entries;
    for (const auto& [pos, kind] : r.order)
      entries.push_back({pos, [this, &r, kind = kind, on] {
                           using K = m::RPrKind;
                           switch (kind) {
                             case K::RFonts:
                               line(fmt::format("rFonts {} {} {} {} {}", opt(r.fonts->ascii), opt(r.fonts->h_ansi),
                                                opt(r.fonts->east_asia), opt(r.fonts->cs), opt(r.fonts->hint)));
                               break;
                             case K::B: line(fmt::format("b {}", on(r.b))); break;
                             case K::I: line(fmt::format("i {}", on(r.i))); break;
                             case K::Strike: line(fmt::format("strike {}", on(r.strike))); break;
                             case K::Color: line("color " + opt(r.color)); break;
                             case K::Sz: line("sz " + opt(r.sz)); break;
                             case K::SzCs: line("szCs " + opt(r.sz_cs)); break;
                             case K::U: line("u " + opt(r.u)); break;
                             case K::VertAlign: line("vertAlign " + opt(r.vert_align)); break;
                             case K::Shd:
                               line(fmt::format("shd {} {} {}", opt(r.shd->val), opt(r.shd->color), opt(r.shd->fill)));
                               break;
                             case K::Highlight: line("highlight " + opt(r.highlight)); break;
                           }
                         }});
    kept_entries(node.kept, entries);
    flush(entries);
    --m_depth;
  }

  void border(std::string_view name, const m::Border& b) {
    line(fmt::format("{} {} {} {} {} {} {} {} {} {}", name, opt(b.val), opt(b.sz), opt(b.space), opt(b.color),
                     opt(b.theme_color), opt(b.theme_tint), opt(b.theme_shade), opt(b.shadow), opt(b.frame)));
  }

  void p_pr(const m::Node<m::PPr>& node) {
    header("pPr", node);
    ++m_depth;
    const auto& p = node.value;
    std::vector<Entry> entries;
    for (const auto& [pos, kind] : p.order)
      entries.push_back({pos, [this, &p, kind = kind] {
                           using K = m::PPrKind;
                           switch (kind) {
                             case K::PStyle: line("pStyle " + opt(p.p_style)); break;
                             case K::Jc: line("jc " + opt(p.jc)); break;
                             case K::Spacing: {
                               const auto& s = *p.spacing;
                               line(fmt::format("spacing {} {} {} {} {} {} {} {}", opt(s.before), opt(s.before_lines),
                                                opt(s.before_autospacing), opt(s.after), opt(s.after_lines),
                                                opt(s.after_autospacing), opt(s.line), opt(s.line_rule)));
                               break;
                             }
                             case K::Ind: {
                               const auto& i = *p.ind;
                               line(fmt::format("ind {} {} {} {} {} {} {} {}", opt(i.left), opt(i.left_chars),
                                                opt(i.right), opt(i.right_chars), opt(i.hanging), opt(i.hanging_chars),
                                                opt(i.first_line), opt(i.first_line_chars)));
                               break;
                             }
                             case K::SectPr: sect_pr(*p.sect_pr); break;
                             case K::NumPr: {
                               const auto& n = *p.num_pr;
                               std::string extra;
                               if (n.numbering_change) kivo_wml::serialize::push_node(m_tree, *n.numbering_change, extra);
                               if (n.ins) kivo_wml::serialize::push_node(m_tree, *n.ins, extra);
                               line(fmt::format("numPr {} {} {}", opt(n.ilvl), opt(n.num_id), extra));
                               break;
                             }
                             case K::Tabs:
                               line("tabs");
                               for (const auto& [tp, t] : *p.tabs)
                                 line(fmt::format("  tab {} {} {}", t.val, t.pos, opt(t.leader)));
                               break;
                             case K::PBdr: {
                               line("pBdr");
                               const auto& b = *p.p_bdr;
                               for (const auto& [bp, e] : b.order)
                                 if (const auto& edge = b.edge(e)) border(m::border::pbdr_edge_name(e), *edge);
                               break;
                             }
                             case K::RPr: r_pr(*p.r_pr); break;
                           }
                         }});
    kept_entries(node.kept, entries);
    flush(entries);
    --m_depth;
  }

  void sect_pr(const m::Node<m::SectPr>& node) {
    header("sectPr", node);
    ++m_depth;
    const auto& s = node.value;
    std::vector<Entry> entries;
    for (const auto& [pos, kind] : s.order)
      entries.push_back({pos, [this, &s, kind = kind] {
                           if (kind == m::SectPrKind::PgSz)
                             line(fmt::format("pgSz {} {} {} {}", opt(s.page_sz->w), opt(s.page_sz->h),
                                              opt(s.page_sz->orient), opt(s.page_sz->code)));
                           else
                             line(fmt::format("pgMar {} {} {} {} {} {} {}", opt(s.page_mar->top),
                                              opt(s.page_mar->right), opt(s.page_mar->bottom), opt(s.page_mar->left),
                                              opt(s.page_mar->header), opt(s.page_mar->footer),
                                              opt(s.page_mar->gutter)));
                         }});
    kept_entries(node.kept, entries);
    flush(entries);
    --m_depth;
  }

  const XmlTree& m_tree;
  std::string m_out;
  int m_depth = 0;
};

}  // namespace kivo_wml::testing

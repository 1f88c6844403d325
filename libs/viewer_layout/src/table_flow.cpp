// Stand-ins for the table placement: a table's cell paragraphs one after
// another at the full column width, nested tables to the model's depth limit.
#include "viewer_layout/table_flow.h"

#include "kivo_wml/model/document.h"

namespace viewer::layout::table_flow {

namespace {

using kivo_wml::model::BodyEntry;
using kivo_wml::model::Paragraph;
using kivo_wml::model::Table;
using kivo_xmltree::node::Node;

template <typename OnPara>
void each_cell_para(const Table& table, std::uint32_t depth, OnPara&& on_para) {
  if (depth > kivo_wml::model::table::kMaxTableDepth) return;
  for (const auto& [rp, row] : table.rows)
    for (const auto& [cp, cell] : row.value.cells)
      for (const auto& [pos, item] : cell.value.items) {
        if (const auto* p = std::get_if<Node<Paragraph>>(&item)) on_para(p->value);
        else if (const auto* t = std::get_if<Node<Table>>(&item)) each_cell_para(t->value, depth + 1, on_para);
      }
}

}  // namespace

void place_table_stand_in(Engine& engine, const kivo_xmltree::XmlTree& tree, const Node<Table>& table, float x0,
                          float width, para_flow::FlowRefs flow, std::uint64_t first_para,
                          const sect::SectGeo& section) {
  if (flow.pend_gap.has_prev) flow.cursor.alloc_space(flow.pend_gap.after, flow.pages);
  flow.pend_gap = PendGap{};
  std::uint64_t index = first_para;
  each_cell_para(table.value, 1, [&](const Paragraph& p) {
    para_flow::place_para_flow(engine, tree, p, x0, width, flow, index++, false, section);
  });
  flow.pend_gap = PendGap{};
}

float table_height_stand_in(Engine& engine, const kivo_xmltree::XmlTree& tree, const Node<Table>& table, float width,
                            kivo_numbering::Counters& counters) {
  float y = 0.0f;
  PendGap gap;
  Page scratch;
  each_cell_para(table.value, 1, [&](const Paragraph& p) {
    y = para_flow::place_para_virtual(engine, tree, p, 0.0f, width, scratch, y, gap, std::nullopt, counters);
    scratch = Page{};
  });
  return y;
}

}  // namespace viewer::layout::table_flow

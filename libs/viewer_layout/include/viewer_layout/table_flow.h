// Tables in the page flow and in unpaginated measurement.
//
// These are the stand-ins used until the table placement is in this library:
// each table is laid out as its cell paragraphs one after another at the full
// column width.
#pragma once

#include <cstdint>

#include "kivo_numbering/counter.h"
#include "kivo_wml/model/table.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/para_page.h"

namespace viewer::layout::table_flow {

/// Places a top-level table in the page flow; the pending gap is consumed first.
/// `first_para` is the flat index of the table's first cell paragraph.
void place_table_stand_in(Engine& engine, const kivo_xmltree::XmlTree& tree,
                          const kivo_xmltree::node::Node<kivo_wml::model::Table>& table, float x0, float width,
                          para_flow::FlowRefs flow, std::uint64_t first_para, const sect::SectGeo& section);

/// The height of a table laid out unpaginated at a width.
float table_height_stand_in(Engine& engine, const kivo_xmltree::XmlTree& tree,
                            const kivo_xmltree::node::Node<kivo_wml::model::Table>& table, float width,
                            kivo_numbering::Counters& counters);

}  // namespace viewer::layout::table_flow

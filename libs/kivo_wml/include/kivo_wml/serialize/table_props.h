// Writers of table, row and cell properties and of the table grid, and of the
// borders, widths, cell margins and shading they share with paragraph properties.
//
// The property writers put every field back where the source had it, copy kept
// children verbatim at their positions and place a field set later (one without an
// order entry) before the first child with a greater ECMA-376 schema position.
// Each appends one complete element, self-closed when nothing is set or kept.
//
// The prefix is that of the calling writer's own element; elements and attributes
// are written with it (elements unprefixed when it is empty). Values are written
// exactly as stored, escaped; nothing is added or normalised.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_wml/model/border.h"
#include "kivo_wml/model/table.h"
#include "kivo_wml/model/table_props.h"
#include "kivo_wml/serialize/names.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::serialize::table_props {

/// Index of a local name in the CT_TblPr sequence (tblStyle 0 … tblPrChange 17), or nothing.
std::optional<std::uint32_t> tblpr_schema_pos(std::string_view local);
/// Index of a local name in the CT_TrPr listing (cnfStyle 0 … trPrChange 14), or nothing.
std::optional<std::uint32_t> trpr_schema_pos(std::string_view local);
/// Index of a local name in the CT_TcPr sequence (cnfStyle 0 … tcPrChange 17), or nothing.
std::optional<std::uint32_t> tcpr_schema_pos(std::string_view local);

/// Appends one complete tblPr element.
void regen_tbl_pr(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<model::TblPr>& tbl_pr,
                  std::string& out);
/// Appends one complete tblGrid element: columns and kept children in source order.
void regen_tbl_grid(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<model::TblGrid>& grid,
                    std::string& out);
/// Appends one complete trPr element.
void regen_tr_pr(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<model::TrPr>& tr_pr,
                 std::string& out);
/// Appends one complete tcPr element. An empty v_merge is the bare vMerge.
void regen_tc_pr(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<model::TcPr>& tc_pr,
                 std::string& out);

/// The element with the single attribute val, or bare when the value is empty.
void emit_bare_or_val(std::string_view prefix, std::string_view name, std::string_view value, std::string& out);
void emit_bare_or_val(const ChildNames& names, std::string_view name, std::string_view value, std::string& out);

void emit_border_leaf(std::string_view prefix, std::string_view name, const model::Border& border,
                      std::string& out);
void emit_one_border_edge(std::string_view prefix, model::border::BordersEdge edge, const model::Borders& borders,
                          std::string& out);
/// The container with its source edges in source order, then added edges in schema
/// order; an empty element when no edge is present.
void emit_borders(std::string_view prefix, std::string_view name, const model::Borders& borders, std::string& out);
void emit_measure(std::string_view prefix, std::string_view name, const model::Measure& measure, std::string& out);
void emit_one_mar_edge(std::string_view prefix, model::border::CellMarEdge edge, const model::CellMar& mar,
                       std::string& out);
void emit_cell_mar(std::string_view prefix, std::string_view name, const model::CellMar& mar, std::string& out);
void emit_tbl_shd(std::string_view prefix, const model::TblShd& shd, std::string& out);

// The same with the names of generated children (see names.h).
void emit_border_leaf(const ChildNames& names, std::string_view name, const model::Border& border,
                      std::string& out);
void emit_borders(const ChildNames& names, std::string_view name, const model::Borders& borders, std::string& out);
void emit_measure(const ChildNames& names, std::string_view name, const model::Measure& measure, std::string& out);
void emit_cell_mar(const ChildNames& names, std::string_view name, const model::CellMar& mar, std::string& out);
void emit_tbl_shd(const ChildNames& names, const model::TblShd& shd, std::string& out);
/// The w:pBdr container: source edges in source order, then the others in the
/// order top, left, bottom, right, between, bar; self-closed when all are absent.
void emit_p_bdr(const ChildNames& names, const model::PBdr& bdr, std::string& out);

}  // namespace kivo_wml::serialize::table_props

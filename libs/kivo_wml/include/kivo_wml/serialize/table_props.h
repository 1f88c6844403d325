// Writers of borders, widths, cell margins and table shading.
//
// The prefix is that of the calling writer's own element; elements and attributes
// are written with it (elements unprefixed when it is empty). Values are written
// exactly as stored, escaped; nothing is added or normalised.
#pragma once

#include <string>
#include <string_view>

#include "kivo_wml/model/border.h"
#include "kivo_wml/serialize/names.h"

namespace kivo_wml::serialize::table_props {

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

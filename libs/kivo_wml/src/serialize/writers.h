// The writers with the namespace scope of the place they write to. The public
// entry points make a Scope anchored at the element they are given.
#pragma once

#include <string>
#include <vector>

#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/ppr.h"
#include "kivo_wml/model/rpr.h"
#include "kivo_wml/model/sectpr.h"
#include "kivo_wml/model/table.h"
#include "kivo_wml/serialize/slots.h"
#include "serialize/scope.h"

namespace kivo_wml::serialize::detail {

void emit_slots(Scope& scope, std::vector<EmitSlot> slots, std::string& out);
/// Appends one KeptEntry slot per kept child.
void add_kept(const std::vector<kivo_xmltree::node::KeptChild>& kept, std::vector<EmitSlot>& slots);
void regen_paragraph(Scope& scope, const Node<model::Paragraph>& paragraph, std::string& out);
void regen_run(Scope& scope, const Node<model::Run>& run, std::string& out);
void regen_hyperlink(Scope& scope, const Node<model::Hyperlink>& link, std::string& out);
void regen_p_pr(Scope& scope, const Node<model::PPr>& ppr, std::string& out);
void regen_r_pr(Scope& scope, const Node<model::RPr>& rpr, std::string& out);
void regen_sect_pr(Scope& scope, const Node<model::SectPr>& sect_pr, std::string& out);

void regen_table(Scope& scope, const Node<model::Table>& table, std::string& out);
void regen_row(Scope& scope, const Node<model::Row>& row, std::string& out);
void regen_cell(Scope& scope, const Node<model::Cell>& cell, std::string& out);
void regen_tbl_pr(Scope& scope, const Node<model::TblPr>& tbl_pr, std::string& out);
void regen_tbl_grid(Scope& scope, const Node<model::TblGrid>& grid, std::string& out);
void regen_tr_pr(Scope& scope, const Node<model::TrPr>& tr_pr, std::string& out);
void regen_tc_pr(Scope& scope, const Node<model::TcPr>& tc_pr, std::string& out);

void write_sdt_checkbox(const Scope& scope, const model::SdtCheckbox& box, std::string& out);
void write_field_checkbox(const Scope& scope, const model::FieldCheckbox& box, std::string& out);

/// Appends an on/off element: bare when on, with val="0" when off.
void on_off_leaf(const ChildNames& names, std::string_view name, bool value, std::string& out);

}  // namespace kivo_wml::serialize::detail

// Checkbox items of paragraphs: keys, the strike they own, and putting a new one
// at the start of a paragraph.
#include <algorithm>

#include "kivo_doc/checkbox.h"
#include "kivo_doc/marks_patch.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc::checkbox {

namespace model = kivo_wml::model;
using kivo_xmltree::node::Node;

// The two checkbox forms, content-control and field, are handled in parallel by every helper
// below. Every other ParaItem alternative counts as no checkbox.
bool is_checkbox_item(const model::ParaItem& item) {
  return std::holds_alternative<model::SdtCheckbox>(item) || std::holds_alternative<model::FieldCheckbox>(item);
}

bool holds_checkbox(const model::Paragraph& para) {
  return std::any_of(para.items.begin(), para.items.end(), [](const auto& e) { return is_checkbox_item(e.second); });
}

// Returns false for any item that is not a checkbox.
bool is_ticked(const model::ParaItem& item) {
  if (const auto* sdt = std::get_if<model::SdtCheckbox>(&item)) return sdt->state;
  if (const auto* field = std::get_if<model::FieldCheckbox>(&item)) return field->state;
  return false;
}

// Does nothing for an item that is not a checkbox.
void set_ticked(model::ParaItem& item, bool ticked) {
  if (auto* sdt = std::get_if<model::SdtCheckbox>(&item))
    sdt->state = ticked;
  else if (auto* field = std::get_if<model::FieldCheckbox>(&item))
    field->state = ticked;
}

// A content-control box made by editing carries new_id and is keyed by that id. A loaded one is
// keyed by its sdt node. A field box is keyed by its check_box node. Callers that dereference the
// result must pass a checkbox item.
std::optional<CheckboxKey> key_of(const model::ParaItem& item) {
  if (const auto* sdt = std::get_if<model::SdtCheckbox>(&item))
    return sdt->new_id ? CheckboxKey::fresh(*sdt->new_id) : CheckboxKey::node(sdt->sdt);
  if (const auto* field = std::get_if<model::FieldCheckbox>(&item)) return CheckboxKey::node(field->check_box);
  return std::nullopt;
}

// Returns true only for a run whose properties hold strike equal to true, so a strike explicitly
// set to false does not count. Hyperlinks are searched through their own items, and any other item
// yields false.
bool strike_owner::any_run_strikes(const model::ParaItem& item) {
  if (const auto* run = std::get_if<Node<model::Run>>(&item))
    return run->value.r_pr && run->value.r_pr->value.strike == true;
  if (const auto* link = std::get_if<Node<model::Hyperlink>>(&item))
    return std::any_of(link->value.items.begin(), link->value.items.end(),
                       [](const auto& e) { return any_run_strikes(e.second); });
  return false;
}

// Every existing item and kept child is shifted up by two positions so that the new box can sit at
// 0 and a space run at 1. For example, items at 0, 1 and 5 move to 2, 3 and 7.
void prepend_checkbox(Node<model::Paragraph>& para, std::int32_t id) {
  for (auto& [pos, item] : para.value.items) pos += 2;
  for (auto& [pos, kept] : para.kept) pos += 2;
  // The space is marked as preserved, so the single blank between the box and the text is kept as
  // written.
  auto space = para_edit::fresh_run({{0, model::run_item::Text{" ", /*preserve=*/true}}}, std::nullopt);
  model::SdtCheckbox box;
  // With no nodes behind it, the box counts as made by editing, and key_of then keys it by new_id.
  box.sdt = para_edit::kNoNode;
  box.state_node = para_edit::kNoNode;
  box.on_glyph = 0x2612;
  box.off_glyph = 0x2610;
  box.new_id = id;
  auto& items = para.value.items;
  items.insert(items.begin(), {model::ParaEntry{0, model::ParaItem{std::move(box)}},
                               model::ParaEntry{1, model::ParaItem{std::move(space)}}});
}

// Clears the strike property of every run, including runs inside hyperlinks. This also clears a
// strike explicitly set to false. A run's whole property element is dropped when rpr_removable
// reports nothing else left in it.
void strip_strike_from_every_run(std::vector<model::ParaEntry>& items) {
  for (auto& [pos, item] : items) {
    if (auto* run = std::get_if<Node<model::Run>>(&item)) {
      auto& r_pr = run->value.r_pr;
      if (!r_pr || !r_pr->value.strike) continue;
      r_pr->value.strike.reset();
      if (marks::patch::rpr_removable(*r_pr)) r_pr.reset();
    } else if (auto* link = std::get_if<Node<model::Hyperlink>>(&item)) {
      strip_strike_from_every_run(link->value.items);
    }
  }
}

}  // namespace kivo_doc::checkbox

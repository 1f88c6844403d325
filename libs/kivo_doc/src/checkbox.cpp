/*
 * Decides whether one paragraph item is a checkbox, either the content-control form or the field
 * form, and whether any item of a paragraph is one.
 */
#include "kivo_doc/checkbox.h"

#include <algorithm>

namespace kivo_doc::checkbox {

bool is_checkbox_item(const kivo_wml::model::ParaItem& item) {
  return std::holds_alternative<kivo_wml::model::SdtCheckbox>(item) ||
         std::holds_alternative<kivo_wml::model::FieldCheckbox>(item);
}

bool holds_checkbox(const kivo_wml::model::Paragraph& para) {
  return std::any_of(para.items.begin(), para.items.end(), [](const auto& e) { return is_checkbox_item(e.second); });
}

}  // namespace kivo_doc::checkbox

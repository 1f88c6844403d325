// A mirror of the layout items kept up to date through take_dirty alone: after
// every edit it must equal the items read afresh from the document.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_doc/edit_doc.h"

namespace kivo_doc::testing {

/// What the layout holds for each item: the texts of its paragraphs.
inline std::vector<std::string> layout_of(const EditDoc& doc) {
  const auto view = doc.view();
  std::vector<std::string> out;
  for (std::size_t i = 0; i < view.items.size(); ++i) {
    const auto first = std::visit([](const auto& item) { return item.first_para; }, view.items[i]);
    const auto end = i + 1 < view.items.size()
                         ? std::visit([](const auto& item) { return item.first_para; }, view.items[i + 1])
                         : doc.para_count();
    std::string digest = std::holds_alternative<doc_item::SectPr>(view.items[i]) ? "sect:" : "";
    if (end > first)
      for (const auto& t : doc.para_texts(first, end - 1)) digest += t + "/";
    out.push_back(std::move(digest));
  }
  return out;
}

/// Applies the document's dirty range (or its full-relayout flag) to `mirror` and
/// checks that the mirror then matches the document.
inline void follow_dirty(EditDoc& doc, std::vector<std::string>& mirror) {
  const auto fresh = layout_of(doc);
  const auto dirty = doc.take_dirty();
  if (doc.full_relayout()) {
    doc.clear_full_relayout();
    mirror = fresh;
  } else if (dirty) {
    ASSERT_LE(dirty->first + dirty->old_count, mirror.size());
    ASSERT_LE(dirty->first + dirty->new_count, fresh.size());
    mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(dirty->first),
                 mirror.begin() + static_cast<std::ptrdiff_t>(dirty->first + dirty->old_count));
    mirror.insert(mirror.begin() + static_cast<std::ptrdiff_t>(dirty->first),
                  fresh.begin() + static_cast<std::ptrdiff_t>(dirty->first),
                  fresh.begin() + static_cast<std::ptrdiff_t>(dirty->first + dirty->new_count));
  }
  ASSERT_EQ(mirror, fresh);
}

}  // namespace kivo_doc::testing

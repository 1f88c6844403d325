// The shape of the text records as the reader sees it: each record a list of keys
// in declaration order, each key a text or a nested record. The reader fills a flat
// list of texts in depth-first declaration order, which assemble() moves into the
// typed Strings record.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "viewer_i18n/records.h"

namespace viewer::i18n::layout {

struct RecordDesc;

struct FieldDesc {
  std::string_view key;
  const RecordDesc* record;  // the nested record; null for a text
};

struct RecordDesc {
  std::string_view name;  // as messages name it: "Plural", "Ui", "Strings"
  std::span<const FieldDesc> fields;
  std::size_t texts;  // texts of the record, nested ones included
};

/// The whole text set.
const RecordDesc& strings();

/// The record of that name, or null.
const RecordDesc* record_named(std::string_view name);

/// Moves `texts` (exactly strings().texts of them, in depth-first declaration
/// order) into a Strings record.
Strings assemble(std::span<std::string> texts);

}  // namespace viewer::i18n::layout

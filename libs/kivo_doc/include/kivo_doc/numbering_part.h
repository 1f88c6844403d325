// The editable numbering part: the part as loaded (never edited) plus the abstract
// definitions and list instances added since, appended as XML text when the part is
// written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kivo_numbering/defs.h"
#include "kivo_wml/numbering_part.h"

namespace kivo_doc::numbering_part {

/// Definitions added by one operation: each entry is (id, complete element XML).
struct NumberingAdded {
  std::vector<std::pair<std::int64_t, std::string>> abstract_nums;
  std::vector<std::pair<std::int64_t, std::string>> nums;

  bool empty() const { return abstract_nums.empty() && nums.empty(); }

  friend bool operator==(const NumberingAdded&, const NumberingAdded&) = default;
};

struct NumberingPartEdit {
  kivo_wml::numbering_part::NumberingPart part;                     // as loaded, or as new_minimal made it
  std::vector<std::pair<std::int64_t, std::string>> added_abstract{};  // "w:abstractNum" elements, in order added
  std::vector<std::pair<std::int64_t, std::string>> added_nums{};      // "w:num" elements, in order added
  std::int64_t highest_abstract_id = -1;  // only grows
  std::int64_t highest_num_id = 0;        // only grows
  /// The last resolved list definitions, keyed by the counts of additions.
  std::optional<std::pair<std::pair<std::uint64_t, std::uint64_t>, kivo_numbering::ListDefs>> defs_cache{};
  std::uint64_t change_counter = 0;       // rises whenever the added definitions change
  bool new_part = false;                  // the program created the part

  /// An empty part built from a small built-in XML, flagged as new.
  static NumberingPartEdit new_minimal();
};

}  // namespace kivo_doc::numbering_part

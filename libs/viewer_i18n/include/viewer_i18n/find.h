// The find panel's texts that depend on the search: the summary line, the page
// group headers and the replacement refusals. Numbers are plain digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kivo_doc/find.h"
#include "viewer_i18n/records.h"

namespace viewer::i18n::find {

/// The counts of the last replacement that the list still shows.
struct Replaced {
  std::uint64_t replaced = 0;  // occurrences replaced, body and headers and footers
  std::uint64_t covered = 0;   // body results submitted plus header and footer occurrences
};

/// The result list of the last search.
struct Results {
  bool query_empty = true;
  std::uint64_t found = 0;        // results found
  std::uint64_t listed = 0;       // results the list holds (capped)
  std::uint64_t page_groups = 0;  // groups of the list, one per page
  std::optional<Replaced> replaced;
};

/// The summary line: `replaced` after a replacement, `summary_capped` when the
/// list holds fewer than were found, `summary` when results were found, `none` for
/// a query that found nothing, and no line for an empty query.
std::optional<std::string> summary(const Find& texts, const Results& results);

/// The header of the group of results on `page` (counted from 1).
std::string group_page(const Find& texts, std::uint64_t page);

/// The window message of a refused replacement.
const std::string& refusal(const Find& texts, kivo_doc::find::ReplaceRefused refused);

}  // namespace viewer::i18n::find

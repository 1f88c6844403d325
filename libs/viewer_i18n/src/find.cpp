/*
 * Builds the find panel's summary line, page-group headings and replace-refusal texts from a Find
 * record, filling placeholders with plain decimal numbers.
 */
#include "viewer_i18n/find.h"

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "viewer_i18n/format.h"

namespace viewer::i18n::find {

std::optional<std::string> summary(const Find& texts, const Results& results) {
  // Checks run in priority order: a replace result, then a capped list, then hits, then no hits.
  // For example, listed 100 of found 250 gives summary_capped with n=100 and total=250.
  if (results.replaced) {
    return format::fill(texts.replaced, {{"n", fmt::format("{}", results.replaced->replaced)},
                                         {"total", fmt::format("{}", results.replaced->covered)}});
  }
  if (results.listed < results.found) {
    return format::fill(texts.summary_capped,
                        {{"n", fmt::format("{}", results.listed)}, {"total", fmt::format("{}", results.found)}});
  }
  if (results.found > 0) {
    return format::fill(texts.summary,
                        {{"n", fmt::format("{}", results.found)}, {"pages", fmt::format("{}", results.page_groups)}});
  }
  // With no hits, none is shown only for a non-empty query; an empty query gives no line at all.
  if (!results.query_empty) return texts.none;
  return std::nullopt;
}

std::string group_page(const Find& texts, std::uint64_t page) {
  return format::fill(texts.group_page, {{"n", fmt::format("{}", page)}});
}

const std::string& refusal(const Find& texts, kivo_doc::find::ReplaceRefused refused) {
  using kivo_doc::find::ReplaceRefused;
  switch (refused) {
    case ReplaceRefused::StaleRevision: return texts.refused_stale;
    case ReplaceRefused::DisallowedText: return texts.refused_char;
    case ReplaceRefused::NoEditableHit: return texts.refused_none;
  }
  kivo::panicf("find::refusal: lý do từ chối {} không có", static_cast<int>(refused));
}

}  // namespace viewer::i18n::find

/*
 * Table tests for expand_caret_codes and preserve_case, plus the exact debug_text format. Each
 * case is traced with SCOPED_TRACE so a failure names its input.
 */
#include <gtest/gtest.h>

#include "kivo_find/caret.h"
#include "kivo_find/replace.h"

namespace {

TEST(CaretCodes, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"a^tb", "a\tb"}, {"^^", "^"}, {"^x", "^x"}, {"a^", "a^"}, {"^^t", "^t"},
      {"^T", "^T"},     {"^p", "^p"}, {"", ""},    {"^^^t", "^\t"},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(kivo_find::caret::expand_caret_codes(in), want);
  }
}

TEST(PreserveCase, Table) {
  struct Case {
    const char* matched;
    const char* replacement;
    const char* want;
  };
  // "aBC" begins with a lowercase letter, so "xyz" stays unchanged. An empty replacement stays
  // empty whatever the case of the match.
  const Case cases[] = {
      {"ABC", "xyz", "XYZ"}, {"Abc", "xyz", "Xyz"}, {"abc", "xyz", "xyz"}, {"aBC", "xyz", "xyz"},
      {"123", "xyz", "xyz"}, {"A", "xyz", "XYZ"},   {"1A", "xyz", "XYZ"},  {"Ab", "\xC3\x9F" "a", "SSa"},
      {"ABC", "", ""},       {"Abc", "", ""},       {"abc", "", ""},       {"Abc", "xYz", "XYz"},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.matched) + " -> " + c.replacement);
    EXPECT_EQ(kivo_find::replace::preserve_case(c.matched, c.replacement), c.want);
  }
  EXPECT_EQ(kivo_find::replace::debug_text({2, 1}), "ReplaceOutcome { replaced: 2, skipped: 1 }");
}

}  // namespace

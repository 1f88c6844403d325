/*
 * Checks that from_code accepts only the two bare codes, trimming ASCII and ideographic blanks and
 * ignoring ASCII case, while region tags, whole words, blank text and inner spaces give no
 * language; code(Vi) and the numeric value of En are pinned too.
 */
#include "kivo_ui/lang.h"

#include <gtest/gtest.h>

namespace kivo_ui::lang {
namespace {

TEST(Lang, FromCodeTrimsAndIgnoresAsciiCase) {
  struct Case {
    const char* text;
    std::optional<Lang> want;
  } cases[] = {
      {" EN ", Lang::En}, {"Vi", Lang::Vi}, {"vi", Lang::Vi}, {"\u3000en\t", Lang::En},
      {"vi-VN", std::nullopt}, {"en-US", std::nullopt}, {"english", std::nullopt},
      {"", std::nullopt}, {"   ", std::nullopt}, {"v i", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(from_code(c.text), c.want);
  }
  EXPECT_EQ(code(Lang::Vi), "vi");
  EXPECT_EQ(static_cast<int>(Lang::En), 1);
}

}  // namespace
}  // namespace kivo_ui::lang

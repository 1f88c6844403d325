#include "kivo_base/debug_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(DebugText, QuotesAndEscapes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string_view("\0\x01\x1F\x7F", 4), R"("\u{0}\u{1}\u{1f}\u{7f}")"},
      {"\xC3\xA9 \xFF", "\"\xC3\xA9 \xFF\""},  // other bytes, well-formed or not, unchanged
  };
  for (const auto& [text, quoted] : cases) {
    SCOPED_TRACE(quoted);
    std::string out = "x=";
    kivo::append_debug_quoted(out, text);
    EXPECT_EQ(out, "x=" + std::string(quoted));
  }
}

}  // namespace

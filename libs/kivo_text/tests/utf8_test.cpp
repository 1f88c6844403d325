/*
 * Checks that scalar_count reads each invalid or truncated byte as one character and that
 * byte_offset maps a count back to a byte offset. It also checks that append writes U+FFFD for a
 * surrogate. For normalize_soft_hyphen, it checks that the input is borrowed when it has no soft
 * hyphen, and that otherwise each soft hyphen becomes '-'.
 */
#include "kivo_text/utf8.h"

#include <gtest/gtest.h>

#include "kivo_text/soft_hyphen.h"

namespace kivo_text {
namespace {

TEST(Utf8, CountsScalarValuesAndReadsBadBytesAsOneCharacterEach) {
  struct Case {
    std::string_view text;
    std::uint32_t count;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"h\xC3\xA9", 2},                 // é
      {"\xF0\x9F\x98\x80x", 2},         // an emoji beyond the BMP
      {"\xC3", 1},                      // truncated sequence
      {"\xED\xA0\x80", 3},              // an encoded surrogate: three bad bytes
      {"\xC0\xAF", 2},                  // overlong
      {"a\xFF" "b", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(utf8::scalar_count(c.text), c.count);
    // Converting the full count back must land exactly on the text's end, for bad bytes too.
    EXPECT_EQ(utf8::byte_offset(c.text, c.count), c.text.size());
  }
  EXPECT_EQ(utf8::byte_offset("h\xC3\xA9x", 2), 3u);
  // A count past the text clamps to its byte size.
  EXPECT_EQ(utf8::byte_offset("ab", 9), 2u);
}

TEST(Utf8, AppendWritesReplacementForNonScalars) {
  std::string out;
  utf8::append(out, 0x1F600);
  utf8::append(out, 0xD800);
  EXPECT_EQ(out, "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(SoftHyphen, ReplacedOnlyWhenPresentAndWithoutCopyOtherwise) {
  const std::string plain = "co-op";
  auto same = normalize_soft_hyphen(plain);
  EXPECT_TRUE(same.is_borrowed());
  // An equal data pointer shows that no copy was made.
  EXPECT_EQ(same.view().data(), plain.data());

  const std::string shy = "co\xC2\xADop\xC2\xAD";
  auto changed = normalize_soft_hyphen(shy);
  EXPECT_FALSE(changed.is_borrowed());
  EXPECT_EQ(changed.view(), "co-op-");
  // Each two-byte soft hyphen becomes a one-byte '-', so two of them shorten the text by 2.
  EXPECT_EQ(changed.view().size(), shy.size() - 2);
}

}  // namespace
}  // namespace kivo_text

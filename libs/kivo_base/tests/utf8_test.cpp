/*
 * Table tests for the UTF-8 helpers. They cover decode lengths on well-formed and ill-formed
 * input, both lossy modes, append at each encoded length, and the White_Space set with its near
 * misses. They also cover trimming and splitting next to ill-formed bytes.
 */
#include "kivo_base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivo::utf8::Replace;

TEST(Utf8, DecodeTakesWellFormedSequencesAndMaximalSubparts) {
  struct Case {
    std::string_view bytes;
    char32_t cp;
    std::size_t length;
    bool valid;
  };
  // An ill-formed case takes length 1 when the second byte is outside its range. Examples: E0 80
  // fails because E0 needs A0..BF, and ED A0 fails because ED needs 80..9F. When the input ends or
  // a byte outside 80..BF cuts the sequence, the length is the bytes read so far.
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xA9", U'\u00E9', 2, true},
      {"\xE2\x82\xAC", U'\u20AC', 3, true},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"\x80", U'\uFFFD', 1, false},              // lone continuation byte
      {"\xC0\xAF", U'\uFFFD', 1, false},          // overlong, lead byte never valid
      {"\xE0\x80\x80", U'\uFFFD', 1, false},      // overlong three-byte form
      {"\xED\xA0\x80", U'\uFFFD', 1, false},      // surrogate D800
      {"\xF4\x90\x80\x80", U'\uFFFD', 1, false},  // above U+10FFFF
      {"\xF5\x80", U'\uFFFD', 1, false},
      {"\xE2\x82", U'\uFFFD', 2, false},          // truncated at the end
      {"\xF0\x9F\x98", U'\uFFFD', 3, false},
      {"\xE2\x82" "A", U'\uFFFD', 2, false},      // cut by an ASCII byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const auto d = kivo::utf8::decode(c.bytes, 0);
    EXPECT_EQ(d.cp, c.cp);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.valid, c.valid);
    // is_utf8 must hold only when the single step is valid and covers the whole string.
    EXPECT_EQ(kivo::utf8::is_utf8(c.bytes), c.valid && c.length == c.bytes.size());
  }
  // Position 2 equals the size, so decode panics instead of reading past the end.
  EXPECT_THROW((void)kivo::utf8::decode("ab", 2), kivo::ContractViolation);
}

TEST(Utf8, LossyReplacesPerMaximalSubpartOrPerByte) {
  struct Case {
    std::string_view bytes;
    std::string_view per_subpart;
    std::string_view per_byte;
  };
  // ED A0 80 gives three marks in both modes: A0 is outside ED's second-byte range 80..9F, so each
  // byte is its own one-byte subpart. In the Table 3-8 row, three subparts come before "b". F1 80
  // 80 is cut by E1, E1 80 is cut by C2, and C2 is cut by "b". So EachByte writes 3 + 2 + 1 = 6
  // marks there.
  const Case cases[] = {
      {"", "", ""},
      {"plain \xE2\x82\xAC", "plain \xE2\x82\xAC", "plain \xE2\x82\xAC"},
      {"a\xE2\x82" "b", "a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"x\xF0\x9F\x98", "x\xEF\xBF\xBD", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Unicode Table 3-8: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
      {"a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD" "d",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD" "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const std::string subparts = kivo::utf8::to_utf8_lossy(c.bytes);
    EXPECT_EQ(subparts, c.per_subpart);
    // The per-subpart result must be well-formed, because each mark is the encoding of U+FFFD.
    EXPECT_TRUE(kivo::utf8::is_utf8(subparts));
    EXPECT_EQ(kivo::utf8::to_utf8_lossy(c.bytes, Replace::EachByte), c.per_byte);
    // append_lossy must keep what out already held.
    std::string appended = "<";
    kivo::utf8::append_lossy(appended, c.bytes);
    EXPECT_EQ(appended, "<" + std::string(c.per_subpart));
  }
}

TEST(Utf8, AppendWritesEveryLength) {
  std::string out;
  // These are values at the edges of each length: 7FF is the last two-byte value, 800 the first
  // three-byte one and 10000 the first four-byte one.
  for (char32_t cp : {U'\u0041', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    kivo::utf8::append(out, cp);
  }
  EXPECT_EQ(out, "A\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

TEST(Utf8, WhiteSpaceIsTheUnicodeProperty) {
  for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029,
                     0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(kivo::utf8::is_unicode_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
  // Neighbours, and characters often taken for spaces that lack the property.
  for (char32_t c : {0x00, 0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x180E, 0x200B, 0x2060, 0xFEFF, 0xFFFD}) {
    EXPECT_FALSE(kivo::utf8::is_unicode_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Utf8, TrimStopsAtIllFormedBytes) {
  struct Case {
    std::string_view text;
    std::string_view start;  // trim_white_space_start
    std::string_view both;   // trim_white_space
  };
  // In " \x80 " the start trim stops at 80, which decodes ill-formed. The end trim drops the last
  // space, then stops at 80. In "x\xE3\x80\x80\x80" the end trim steps back to E3, whose
  // three-byte step ends one byte early, so nothing is removed.
  const Case cases[] = {
      {"", "", ""},
      {" \t\r\n", "", ""},
      {"  a b  ", "a b  ", "a b"},
      {"\xE3\x80\x80x\xC2\xA0", "x\xC2\xA0", "x"},        // U+3000, U+00A0
      {"\xC2\x85x\xE2\x80\xA8", "x\xE2\x80\xA8", "x"},    // U+0085, U+2028
      {" \x80 ", "\x80 ", "\x80"},                          // stray continuation byte stays
      {"x\xE3\x80\x80\x80", "x\xE3\x80\x80\x80", "x\xE3\x80\x80\x80"},  // U+3000 then a stray byte
      {"\xE3\x80 x", "\xE3\x80 x", "\xE3\x80 x"},           // truncated U+3000 is not white space
      {"\x80\x80", "\x80\x80", "\x80\x80"},
      {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},  // U+200B is not white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(kivo::utf8::trim_white_space_start(c.text), c.start);
    EXPECT_EQ(kivo::utf8::trim_white_space(c.text), c.both);
    // Trimming the end of the start-trimmed text must equal trimming both ends, which is how
    // trim_white_space combines the two.
    EXPECT_EQ(kivo::utf8::trim_white_space_end(c.start), c.both);
  }
}

TEST(Utf8, SplitAtRunsOfWhiteSpace) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> tokens;
  };
  // FF and FE are ill-formed one-byte steps, so each forms its own token. E2 80 is one ill-formed
  // step of length 2 that joins the open token "a".
  const Case cases[] = {
      {"", {}},
      {" \t\xE3\x80\x80", {}},
      {"a", {"a"}},
      {"  *\xE2\x80\x83w\t\th  ", {"*", "w", "h"}},  // U+2003 between
      {"\xFF \xFE", {"\xFF", "\xFE"}},
      {"a\xE2\x80", {"a\xE2\x80"}},                  // truncated sequence stays in its token
      {"x\xC2\x85y", {"x", "y"}},                    // U+0085
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(kivo::utf8::split_white_space(c.text), c.tokens);
  }
}

}  // namespace

/*
 * Exercises read_tag, which re-reads an element's start-tag bytes into a ParsedTag, and the
 * ParsedTag accessors. These accessors look attributes up by local name and decode their values
 * into strings, booleans and bounded numbers. It also covers the free functions in the tree
 * namespace that the accessors rest on: name splitting, reference and line-end decoding, clamped
 * number parsing, and the search for characters XML forbids. Tags come either from parsing a small
 * document with root_tag or, where decoding rules are the point, from with_value, which builds one
 * attribute directly with no parse.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "kivo_base/panic.h"
#include "kivo_xmltree/tree.h"

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::ParsedTag;
using kivo_xmltree::TagAttr;
using kivo_xmltree::XmlTree;
namespace tree = kivo_xmltree::tree;

/// The start tag of the root of `doc`, which must parse.
ParsedTag root_tag(std::string doc) {
  auto t = XmlTree::parse(std::move(doc));
  // Failures are recorded with EXPECT rather than ASSERT, so the helper can still return an empty
  // tag and let the caller's own checks show the mismatch.
  EXPECT_TRUE(t.has_value());
  if (!t) return {};
  auto tag = t->read_tag(*t->root());
  EXPECT_TRUE(tag.has_value());
  return tag ? *tag : ParsedTag{};
}

/// A tag carrying one attribute v with the given raw value.
ParsedTag with_value(std::string_view raw) { return ParsedTag{"a", {TagAttr{"w:v", std::string(raw)}}}; }

TEST(ReadTag, NameAndAttributesAsWritten) {
  ParsedTag p = root_tag("<w:p w:rsidR=\"00A1\" w:rsidRDefault='00B2'/>");
  EXPECT_EQ(p.name, "w:p");
  // Names keep their prefix, and values are the raw bytes between the quotes. Single and double
  // quotes are both accepted.
  EXPECT_EQ(p.attrs, (std::vector<TagAttr>{{"w:rsidR", "00A1"}, {"w:rsidRDefault", "00B2"}}));
  // local_name drops the prefix, and is compares only against that local part, so a prefixed query
  // such as w:p never matches.
  EXPECT_EQ(p.local_name(), "p");
  EXPECT_TRUE(p.is("p"));
  EXPECT_FALSE(p.is("w:p"));
}

TEST(ReadTag, DuplicatesKeptMalformedItemsDropped) {
  ParsedTag dup = root_tag("<a w:val=\"1\" w:val=\"2\"></a>");
  // Both same-named attributes are kept in order. attr returns the first, so val reads 1 rather
  // than 2.
  ASSERT_EQ(dup.attrs.size(), 2u);
  EXPECT_EQ(dup.attr("val"), "1");

  ParsedTag unquoted = root_tag("<a b=1 c=\"2\"/>");
  // The unquoted b=1 is skipped while reading carries on, so only c survives.
  EXPECT_EQ(unquoted.attrs, (std::vector<TagAttr>{{"c", "2"}}));
}

TEST(ReadTag, BytesThatDoNotStartWithATagGiveNothing) {
  auto t = XmlTree::parse("<a><b/></a>");
  ASSERT_TRUE(t);
  // None of these starts with '<' followed by a name and a properly closed tag: a leading space,
  // plain text, an end tag, a comment, an unterminated tag, an unterminated quote, or nothing at
  // all. read_tag must refuse every one.
  const std::string replacements[] = {" <b/>", "text", "</b>", "<!--x-->", "<b", "<b x=\"1>", ""};
  for (const std::string& r : replacements) {
    SCOPED_TRACE(r);
    // NodeId{1} is b, because ids follow opening tags in document order.
    t->set_start_tag(NodeId{1}, r);
    EXPECT_FALSE(t->read_tag(NodeId{1}));
  }
  t->set_start_tag(NodeId{1}, "<c d='e'>trailing bytes are not looked at");
  auto c = t->read_tag(NodeId{1});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "c");
  EXPECT_EQ(c->attr("d"), "e");
}

TEST(ParsedTagAttr, MatchRule) {
  ParsedTag t = root_tag("<a xmlns:w=\"urn:w\" xmlnsval=\"x\" w14:val=\"1\" val=\"2\" b:c:d=\"3\"/>");
  EXPECT_EQ(t.attr("w"), std::nullopt);  // xmlns:w is never found
  // xmlnsval has no colon yet is still skipped, so a name is excluded whenever it starts with
  // xmlns, with or without a colon.
  EXPECT_EQ(t.attr("xmlnsval"), std::nullopt);
  EXPECT_EQ(t.attr("val"), "1");  // first match, whatever the prefix
  EXPECT_EQ(t.attr("d"), "3");    // local part after the last colon
  EXPECT_EQ(t.attr_entry("val"), (std::pair<std::string_view, std::string_view>{"w14:val", "1"}));
  // Matching is case-sensitive.
  EXPECT_EQ(t.attr("VAL"), std::nullopt);
}

TEST(ParsedTagAttr, DecodingAndRawBytes) {
  // attr decodes references and gives nothing when decoding fails. attr_raw returns the bytes as
  // written even then, so an undecodable value can still be passed through untouched.
  EXPECT_EQ(with_value("a&amp;b").attr("v"), "a&b");
  EXPECT_EQ(with_value("a&amp;b").attr_raw("v"), "a&amp;b");
  EXPECT_EQ(with_value("&nbsp;").attr("v"), std::nullopt);
  EXPECT_EQ(with_value("&nbsp;").attr_raw("v"), "&nbsp;");
  // The first match decides even when it does not decode.
  ParsedTag two{"a", {{"v", "&bad;"}, {"x:v", "ok"}}};
  EXPECT_EQ(two.attr("v"), std::nullopt);
}

TEST(ParsedTagAttr, Bool) {
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {" true ", true}, {"1", true}, {"false", false}, {"0", false}, {"\xC2\xA0" "1\xE3\x80\x80", true},
      {"TRUE", std::nullopt}, {"True", std::nullopt}, {"on", std::nullopt}, {"", std::nullopt},
      {"&#32;1", true},
  };
  for (const auto& [raw, expected] : cases) {
    SCOPED_TRACE(raw);
    // Whitespace around the value is trimmed, including the non-ASCII spaces around the 1 in the
    // fifth case, and references are decoded before trimming. Only the exact lower-case true and
    // false, or the digits 1 and 0, are accepted.
    EXPECT_EQ(with_value(raw).attr_bool("v"), expected);
  }
  // An absent attribute gives nothing, not false.
  EXPECT_EQ(with_value("1").attr_bool("absent"), std::nullopt);
}

TEST(ParsedTagAttr, U32) {
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"+7", 7u}, {"7", 7u}, {" 7", 5u}, {"4294967296", 5u}, {"-1", 5u}, {"", 5u}, {"0", 2u}, {"99", 50u},
      {"4294967295", 50u}, {"&#55;", 7u},
  };
  for (const auto& [raw, expected] : cases) {
    SCOPED_TRACE(raw);
    // The default 5 replaces anything that is not an unsigned 32-bit number, such as a leading
    // space, a minus sign, 4294967296 or an empty value. Parsed values are clamped into [2, 50],
    // so 0 becomes 2, and both 99 and 4294967295 become 50.
    EXPECT_EQ(with_value(raw).attr_u32_or("v", 5, 2, 50), expected);
  }
  // Here nothing comes back only when the attribute is absent or its references fail to decode;
  // every other failure yields the default.
  EXPECT_EQ(with_value("7").attr_u32_or("absent", 5, 2, 50), std::nullopt);
  EXPECT_EQ(with_value("&x;").attr_u32_or("v", 5, 2, 50), std::nullopt);
}

TEST(ParsedTagAttr, I64) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {" -3 ", -3}, {"+10", 10}, {"11", std::nullopt}, {"-10", -10}, {"-", std::nullopt}, {"+", std::nullopt},
      {"1.0", std::nullopt}, {"", std::nullopt}, {"99999999999999999999", std::nullopt}, {"- 3", std::nullopt},
  };
  for (const auto& [raw, expected] : cases) {
    SCOPED_TRACE(raw);
    // attr_i64_in trims whitespace and allows one sign directly before the digits. Out of [-10,
    // 10] it gives nothing rather than clamping, so 11 fails, as do a lone sign, a decimal point,
    // a space after the sign and an overflowing number.
    EXPECT_EQ(with_value(raw).attr_i64_in("v", -10, 10), expected);
  }
  const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
  const std::int64_t hi = std::numeric_limits<std::int64_t>::max();
  // The full int64 range is reachable: the minimum parses even though its magnitude,
  // 9223372036854775808, is one past the maximum and fails on the next line.
  EXPECT_EQ(with_value("-9223372036854775808").attr_i64_in("v", lo, hi), lo);
  EXPECT_EQ(with_value("9223372036854775808").attr_i64_in("v", lo, hi), std::nullopt);
}

TEST(ParsedTagAttr, F32) {
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"12.5", 12.5f}, {"1e3", std::nullopt}, {"inf", std::nullopt}, {"NaN", std::nullopt},
      {"infinity", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {".5", 0.5f}, {"5.", 5.0f},
      {".", std::nullopt}, {"+1E1", 10.0f}, {"1e", std::nullopt}, {"1e-50", 0.0f}, {"1e50", std::nullopt},
      {"-0", -0.0f}, {"-1", std::nullopt}, {"0x10", std::nullopt}, {"100", 100.0f},
      // About 1e46, too large despite the negative exponent, and about 1e-46, zero
      // despite the positive one.
      {"100000000000000000000000000000000000000000000000e-1", std::nullopt},
      {"0.000000000000000000000000000000000000000000000001e2", 0.0f},
  };
  for (const auto& [raw, expected] : cases) {
    SCOPED_TRACE(raw);
    // attr_f32_in takes plain decimals with an optional exponent but no whitespace, infinity, NaN
    // or hex. The range [0, 100] is checked on the value, so -0 passes and -1 does not. Underflow
    // such as 1e-50 rounds to zero and is in range, while overflow such as 1e50 gives nothing.
    EXPECT_EQ(with_value(raw).attr_f32_in("v", 0.0f, 100.0f), expected);
  }
}

TEST(TreeFunctions, Names) {
  // split_name cuts at the first colon, while local_name keeps what follows the last one, so a:b:c
  // gives b:c and c respectively. A missing or empty prefix comes back as an empty string.
  EXPECT_EQ(tree::split_name("a:b:c"), (std::pair<std::string_view, std::string_view>{"a", "b:c"}));
  EXPECT_EQ(tree::local_name("a:b:c"), "c");
  EXPECT_EQ(tree::split_name("p"), (std::pair<std::string_view, std::string_view>{"", "p"}));
  EXPECT_EQ(tree::local_name("p"), "p");
  EXPECT_EQ(tree::split_name(":p"), (std::pair<std::string_view, std::string_view>{"", "p"}));
}

TEST(TreeFunctions, UnescapeValue) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"plain", "plain"},
      {"a;b", "a;b"},
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&#65;&#x42;&#x6a;&#X43;", std::nullopt},  // upper-case X is not a character reference
      {"&#65;&#x42;&#x6A;", "ABj"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"a & b", std::nullopt},
      {"a &amp b", std::nullopt},
      {"&amp&lt;", std::nullopt},
      {"&#0;", std::nullopt},
      {"&#xD800;", std::nullopt},
      {"&#x110000;", std::nullopt},
      {"&#99999999999999999999;", std::nullopt},
      {"&#;", std::nullopt},
      {"&#-1;", std::nullopt},
      {"&nbsp;", std::nullopt},
      {"&;", std::nullopt},
      {"\xFF", std::nullopt},
      {"\xC0\x80", std::nullopt},
      {"\xED\xA0\x80", std::nullopt},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [in, expected] : cases) {
    SCOPED_TRACE(in);
    // Only the five predefined entities and decimal or lower-case-x hexadecimal character
    // references decode. A reference must end in ';' and name a code point XML allows, so zero, a
    // surrogate, anything above 0x10FFFF, an empty number or an overflowing number all fail. Bytes
    // that are not well-formed UTF-8 fail too.
    EXPECT_EQ(tree::unescape_value(in), expected);
  }
}

TEST(TreeFunctions, LineEndsReadAsLineFeeds) {
  // XML 1.0 reads a raw CR LF pair and a lone CR as one LF; a reference to CR stays a CR.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\nb"},
      {"\r", "\n"},
      {"\r\n\r\n", "\n\n"},
      {"a\r\r\nb", "a\n\nb"},
      {"a\n\rb", "a\n\nb"},
      {"a&#13;b", "a\rb"},
      {"a&#xD;&#xA;b", "a\r\nb"},
      {"a&#13;\nb", "a\r\nb"},
      {"a\r&#10;b", "a\n\nb"},
      {"a\r&amp;\r\n", "a\n&\n"},
  };
  for (const auto& [raw, text] : cases) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(tree::unescape_value(raw), text);
    std::string appended = "x";
    // append_line_ends_normalized handles line ends only, so cases that hold a reference are
    // checked through unescape_value alone.
    if (raw.find('&') == std::string_view::npos) {
      tree::append_line_ends_normalized(appended, raw);
      EXPECT_EQ(appended, "x" + std::string(text));
    }
    // Attribute values decode the same way; their bytes stay as written.
    const std::string doc = "<r v=\"" + std::string(raw) + "\"/>";
    const ParsedTag tag = root_tag(doc);
    EXPECT_EQ(tag.attr("v"), text);
    EXPECT_EQ(tag.attr_raw("v"), raw);
  }
}

TEST(TreeFunctions, AppendReferenceLeavesTheOutputAloneOnFailure) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"quot", "\""}, {"apos", "'"}, {"#38", "&"}, {"#x3c", "<"}, {"#x10FFFF", "\xF4\x8F\xBF\xBF"},
      {"", std::nullopt}, {"#", std::nullopt}, {"#x", std::nullopt}, {"#1a", std::nullopt},
      {"#X41", std::nullopt}, {"#-1", std::nullopt}, {"nbsp", std::nullopt}, {"LT", std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(std::string(name));
    std::string out = "pre";
    // append_reference takes the name without '&' and ';', returns whether it decoded, and appends
    // only on success, so a false return leaves pre alone. #1a fails because a decimal reference
    // takes no hex digits.
    EXPECT_EQ(tree::append_reference(out, name), expected.has_value());
    EXPECT_EQ(out, "pre" + std::string(expected.value_or("")));
  }
}

TEST(TreeFunctions, U32Or) {
  // The arguments are the text, the default, min and max.
  EXPECT_EQ(tree::u32_or("+7", 1, 0, 10), 7u);
  EXPECT_EQ(tree::u32_or("x", 1, 0, 10), 1u);
  EXPECT_EQ(tree::u32_or("x", 20, 0, 10), 10u);  // the default is clamped too
  EXPECT_EQ(tree::u32_or("4294967295", 1, 0, 4294967295u), 4294967295u);
  // Only a single leading plus is accepted, and trailing whitespace is refused, so both cases fall
  // back to 1.
  EXPECT_EQ(tree::u32_or("++7", 1, 0, 10), 1u);
  EXPECT_EQ(tree::u32_or("7 ", 1, 0, 10), 1u);
  // min above max breaks the contract and throws ContractViolation, with both bounds in the
  // message. attr_u32_or checks this even when the attribute is absent.
  try {
    (void)tree::u32_or("7", 1, 10, 0);
    FAIL() << "no stop";
  } catch (const kivo::ContractViolation& e) {
    EXPECT_STREQ(e.what(), "min > max. min = 10, max = 0");
  }
  EXPECT_THROW((void)with_value("7").attr_u32_or("absent", 1, 10, 0), kivo::ContractViolation);
}

TEST(TreeFunctions, FirstIllegalXmlChar) {
  const std::pair<std::string_view, std::optional<char32_t>> cases[] = {
      {"ok\t\n\r text", std::nullopt},
      {std::string_view("a\0b", 3), U'\0'},
      {"a\x01", U'\x01'},
      {"\xEF\xBF\xBE", U'\xFFFE'},
      {"\xEF\xBF\xBD\xF0\x9F\x98\x80\xED\x9F\xBF", std::nullopt},  // U+FFFD, U+1F600, U+D7FF
      {"x\xFFy", U'\xFFFD'},                                   // not UTF-8
  };
  for (const auto& [in, expected] : cases) {
    SCOPED_TRACE(in);
    // first_illegal_xml_char returns the first code point XML forbids. TAB, LF and CR pass, while
    // NUL, other controls and U+FFFE do not. A byte that is not UTF-8 is reported as U+FFFD, even
    // though a genuinely encoded U+FFFD passes.
    EXPECT_EQ(tree::first_illegal_xml_char(in), expected);
  }
}

}  // namespace

// The list template library: the gallery's levels, recognising a document's list
// as a gallery item, previews, fresh identifiers and the typed list triggers.
#include "numbering_fixture.h"

#include "kivo_base/utf8.h"
#include "kivo_doc/list_trigger.h"

namespace kivo_doc::testing {
namespace {

namespace tpl = numbering_ops::templates;
using kivo_numbering::NumFmtKind;

// Encodes one code point as UTF-8, so that marker texts can be compared with the strings the
// templates define.
std::string u8(char32_t c) {
  std::string out;
  kivo::utf8::append(out, c);
  return out;
}

TEST(Templates, LevelsOfTheGallery) {
  struct Case {
    // The kind is 0 for numbered, 1 for bullet and 2 for multilevel lists, as the cases below
    // show. The item counts from 1.
    std::uint8_t kind, item, level;
    NumFmtKind fmt;
    std::string text;
    float left, hanging;
    std::optional<std::string> font;
  };
  // In numbered item 1, the left indent of level l is 720 * (l + 1), while the hanging indent is
  // 360 except at level 2. Bullet levels carry a font; numbered levels carry none.
  const Case cases[] = {
      {0, 1, 0, NumFmtKind::Decimal, "%1.", 720, 360, std::nullopt},
      {0, 1, 1, NumFmtKind::LowerLetter, "%2.", 1440, 360, std::nullopt},
      {0, 1, 2, NumFmtKind::LowerRoman, "%3.", 2160, 180, std::nullopt},
      {0, 1, 3, NumFmtKind::Decimal, "%4.", 2880, 360, std::nullopt},
      {0, 3, 0, NumFmtKind::UpperRoman, "%1.", 720, 360, std::nullopt},
      {0, 6, 8, NumFmtKind::LowerRoman, "%9.", 6660, 360, std::nullopt},
      {0, 8, 0, NumFmtKind::Decimal, "%1.", 1080, 360, std::nullopt},
      {0, 8, 8, NumFmtKind::Decimal, "%1.%2.%3.%4.%5.%6.%7.%8.%9.", 5040, 1440, std::nullopt},
      {1, 1, 0, NumFmtKind::Bullet, u8(0xF0B7), 720, 360, "Symbol"},
      {1, 1, 1, NumFmtKind::Bullet, "o", 1440, 360, "Courier New"},
      {1, 1, 2, NumFmtKind::Bullet, u8(0xF0A7), 2160, 360, "Wingdings"},
      {1, 6, 0, NumFmtKind::Bullet, u8(0xF0D8), 360, 360, "Wingdings"},
      {1, 6, 8, NumFmtKind::Bullet, u8(0xF0A7), 6120, 360, "Wingdings"},
      {2, 1, 3, NumFmtKind::Decimal, "(%4)", 1440, 360, std::nullopt},
      {2, 2, 3, NumFmtKind::Decimal, "%1.%2.%3.%4.", 1728, 648, std::nullopt},
      {2, 3, 4, NumFmtKind::Bullet, u8(0xF0A8), 1800, 360, "Symbol"},
      {7, 3, 0, NumFmtKind::Bullet, u8(0xF076), 360, 360, "Wingdings"},  // any other kind is multilevel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.kind} << "," << int{c.item} << " level " << int{c.level});
    const auto defs = tpl::asset_defs(c.kind, c.item);
    ASSERT_TRUE(defs);
    // The pair's first value is 1, and the same 1 is what lvl looks the levels up by.
    EXPECT_EQ(defs->first, 1);
    const auto* lvl = defs->second.lvl(1, c.level);
    ASSERT_NE(lvl, nullptr);
    EXPECT_EQ(lvl->num_fmt.kind, c.fmt);
    EXPECT_EQ(lvl->lvl_text, c.text);
    EXPECT_EQ(lvl->ind.ind_left, c.left);
    EXPECT_EQ(lvl->ind.hanging, c.hanging);
    EXPECT_EQ(lvl->family(), c.font);
  }
  // Item 0 is never valid, and the first items past the end are numbered 9, bullet 8 and
  // multilevel 4.
  for (auto [kind, item] : {std::pair<std::uint8_t, std::uint8_t>{0, 0}, {0, 9}, {1, 8}, {2, 4}, {1, 0}}) {
    SCOPED_TRACE(::testing::Message() << int{kind} << "," << int{item});
    EXPECT_FALSE(tpl::asset_defs(kind, item));
  }
  // Every gallery item defines all nine levels.
  for (std::uint8_t kind = 0; kind < 3; ++kind)
    for (std::uint8_t item = 1; tpl::template_text(kind, item); ++item) {
      const auto defs = tpl::asset_defs(kind, item);
      ASSERT_TRUE(defs);
      for (std::uint8_t l = 0; l < 9; ++l) EXPECT_NE(defs->second.lvl(1, l), nullptr);
    }
  // Bullet item 4 has the same text as bullet item 1.
  EXPECT_EQ(tpl::template_text(1, 4), tpl::template_text(1, 1));
  EXPECT_EQ(tpl::template_signatures().size(), 17u);
}

TEST(Templates, RecognisesGalleryLists) {
  struct Case {
    std::string name;
    TemplateId applied;
    std::optional<TemplateId> recognised;
  };
  // Recognition returns the first gallery item with the same definition. Bullet 4 comes back as
  // bullet 1 and multilevel 2 as numbered 8, while other lists come back as themselves.
  const Case cases[] = {
      {"numbered 3", {TemplateKind::Numbered, 3}, TemplateId{TemplateKind::Numbered, 3}},
      {"bullet 4 is bullet 1", {TemplateKind::Bullet, 4}, kBullet1},
      {"multilevel 2 is numbered 8", {TemplateKind::Multilevel, 2}, TemplateId{TemplateKind::Numbered, 8}},
      {"multilevel 3", {TemplateKind::Multilevel, 3}, TemplateId{TemplateKind::Multilevel, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(para_xml(""));
    ASSERT_TRUE(doc.apply_numbering(0, 0, 0, 0, c.applied, 0));
    EXPECT_EQ(doc.template_of(doc.list_of(0)->num_id), c.recognised);
    EXPECT_EQ(doc.template_of(99), std::nullopt);  // a list the document does not define
  }
  auto no_part = open_body(para_xml(""));
  // A body that has no numbering part recognises nothing.
  EXPECT_EQ(no_part.template_of(1), std::nullopt);
}

TEST(Templates, RecognitionLooksAtFormatsAndTextsOnly) {
  struct Case {
    std::string name;
    std::string from, to;  // one replacement in numbered item 1's text
    bool all = false;      // every occurrence
    std::optional<TemplateId> recognised;
  };
  const Case cases[] = {
      {"indentation", R"(w:left="720")", R"(w:left="900")", false, kNumbered1},
      {"start values", R"(<w:start w:val="1"/>)", R"(<w:start w:val="4"/>)", true, kNumbered1},
      {"justification", R"(w:val="right")", R"(w:val="center")", true, kNumbered1},
      {"one level text", R"(w:val="%1.")", R"(w:val="%1:")", false, std::nullopt},
      // A level with an attribute the model does not know is not typed: eight levels.
      {"fewer levels", R"(<w:lvl w:ilvl="8")", R"(<w:lvl w:ilvl="8" w:other="1")", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text(*tpl::template_text(kNumbered1));
    auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    // The first match is always replaced. With all set, the search goes on after each replacement,
    // so a replacement that contains the searched text is not replaced again.
    do {
      text.replace(at, c.from.size(), c.to);
      at = text.find(c.from, at + c.to.size());
    } while (c.all && at != std::string::npos);
    auto doc = open_body(para_xml(""));
    ASSERT_TRUE(doc.attach_numbering(R"(<?xml version="1.0"?>)" + tpl::wrap_numbering_xml(text)));
    // Changing indentation, start values or justification still reads as numbered item 1, but a
    // changed level text does not. A level with an unknown attribute is not read as a typed level,
    // which leaves eight levels and no match.
    EXPECT_EQ(doc.template_of(1), c.recognised);
  }
}

TEST(Templates, Previews) {
  struct Case {
    std::uint8_t kind, item;
    std::array<std::string, 3> lines;
    std::optional<std::string> font;
  };
  const std::string dot = u8(0x2022);
  const std::string diamond = u8(0x25C6);
  // Bullet previews show display characters with a font rather than the raw level text.
  const Case cases[] = {
      {0, 1, {"1.", "2.", "3."}, std::nullopt},
      {0, 3, {"I.", "II.", "III."}, std::nullopt},
      {0, 5, {"a)", "b)", "c)"}, std::nullopt},
      {1, 1, {dot, dot, dot}, "Symbol"},
      {1, 2, {"o", "o", "o"}, "Courier New"},
      {2, 3, {diamond, diamond, diamond}, "Wingdings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.kind} << "," << int{c.item});
    EXPECT_EQ(tpl::preview_marker_lines(c.kind, c.item), (tpl::PreviewLines{c.lines, c.font}));
  }
  EXPECT_FALSE(tpl::preview_marker_lines(0, 9));
  // Gallery cell i - 1 holds bullet item i for items 1 to 7, and each shows a marker in its first
  // line.
  const auto& cells = tpl::bullet_gallery_cells();
  for (std::uint8_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(cells[i - 1].id, (TemplateId{TemplateKind::Bullet, i}));
    EXPECT_FALSE(cells[i - 1].preview.lines[0].empty());
  }
  EXPECT_EQ(cells[0].preview.lines[0], dot);
}

TEST(Templates, FreshIdentifiersAndWrapping) {
  std::string last;
  // Fifty draws must each be eight upper-case hex digits, and no draw may repeat the one before
  // it.
  for (int i = 0; i < 50; ++i) {
    const std::string v = tpl::random_hex8();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v.find_first_not_of("0123456789ABCDEF"), std::string::npos) << v;
    EXPECT_NE(v, last);
    last = v;
  }
  // Wrapping empty content still gives the numbering root element with its three namespace
  // declarations.
  EXPECT_EQ(tpl::wrap_numbering_xml(""),
            R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
            R"(xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" )"
            R"(xmlns:w16cid="http://schemas.microsoft.com/office/word/2016/wordml/cid"></w:numbering>)");
}

TEST(ListTrigger, TypedMarkers) {
  struct Case {
    std::string_view text;
    std::optional<autoformat::ListTrigger> want;
  };
  // A trigger is "1", "1)", "a", "-" or "*" followed by exactly one space or tab. The number in
  // the result is how many characters the trigger covers: 3 for "1. ", 2 for "- ". A missing or
  // doubled space, a character before the marker, or a start other than 1 gives no trigger.
  const Case cases[] = {
      {"1. ", autoformat::ListTrigger{3, kNumbered1}},
      {"1.\t", autoformat::ListTrigger{3, kNumbered1}},
      {"1) ", autoformat::ListTrigger{3, {TemplateKind::Numbered, 2}}},
      {"a. ", autoformat::ListTrigger{3, {TemplateKind::Numbered, 6}}},
      {"- ", autoformat::ListTrigger{2, kBullet1}},
      {"* ", autoformat::ListTrigger{2, kBullet1}},
      {"1.", std::nullopt},
      {"1.  ", std::nullopt},
      {"x1. ", std::nullopt},
      {"2. ", std::nullopt},
      {" ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(autoformat::list_trigger(c.text), c.want);
  }
}

}  // namespace
}  // namespace kivo_doc::testing

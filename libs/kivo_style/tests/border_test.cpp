/*
 * Tests the border readers: BorderSpec::from_wml on model Borders, border_kind names, ParaBorders
 * read from a pBdr element or a typed PBdr, and merge_over, drop_erased_edges and is_empty. The
 * numbers in the cases are the expected conversions of sz and space.
 */
#include "kivo_style/border.h"

#include <gtest/gtest.h>

#include "kivo_wml/model/border.h"
#include "xml_fixture.h"

namespace {

using kivo_style::BorderKind;
using kivo_style::BorderSpec;
using kivo_style::ParaBorders;
using kivo_style_test::tree_of;
using kivo_style_test::w_elem;
using kivo_wml::model::Border;

// Builds a model Border whose attributes are the given raw texts; an absent argument leaves that
// attribute unset.
Border border(std::optional<std::string> val, std::optional<std::string> sz = {}, std::optional<std::string> space = {},
              std::optional<std::string> color = {}) {
  Border b;
  b.val = std::move(val);
  b.sz = std::move(sz);
  b.space = std::move(space);
  b.color = std::move(color);
  return b;
}

TEST(BorderSpec, FromWmlValues) {
  auto edge_spec = BorderSpec::from_wml(border("single", "4", "1", "FF0000"));
  ASSERT_TRUE(edge_spec);
  EXPECT_EQ(*edge_spec, (BorderSpec{BorderKind::Single, 10.0f, 20.0f, std::string("FF0000")}));
  // A border without val gives no spec at all.
  EXPECT_FALSE(BorderSpec::from_wml(border(std::nullopt, "4")));

  struct Case {
    const char* sz;
    const char* space;
    float size, spacing;
  };
  // As expected here, sz "4" gives 10 and "8" gives 20, while "2000" gives 3960. Negative,
  // unreadable, empty or oversized texts give 0, and a leading "+" is accepted.
  const Case cases[] = {{"2000", "40", 3960.0f, 620.0f}, {"-4", "x", 0.0f, 0.0f}, {"+8", "+2", 20.0f, 40.0f},
                        {"99999999999", "", 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sz);
    auto s = BorderSpec::from_wml(border("single", c.sz, c.space));
    EXPECT_EQ(s->size, c.size);
    EXPECT_EQ(s->space, c.spacing);
  }
  EXPECT_EQ(BorderSpec::from_wml(border("single"))->space, 0.0f);
  // A color of "auto" gives no color, in either case.
  EXPECT_FALSE(BorderSpec::from_wml(border("single", {}, {}, "auto"))->color);
  EXPECT_FALSE(BorderSpec::from_wml(border("single", {}, {}, "Auto"))->color);
}

TEST(BorderSpec, KindsAreCaseSensitive) {
  struct Case {
    const char* val;
    BorderKind kind;
  };
  // Matching is exact and case-sensitive: "SINGLE" and "thick" fall into Other, while "none" and
  // "nil" both give Nil.
  const Case cases[] = {{"none", BorderKind::Nil},   {"nil", BorderKind::Nil},     {"SINGLE", BorderKind::Other},
                        {"thick", BorderKind::Other}, {"double", BorderKind::Double}, {"wave", BorderKind::Wave},
                        {"dotted", BorderKind::Dotted},
                        {"thinThickThinMediumGap", BorderKind::ThinThickThinMediumGap}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.val);
    EXPECT_EQ(kivo_style::border::border_kind(c.val), c.kind);
  }
}

TEST(ParaBorders, FromElement) {
  // The start and end children are expected to fill neither left nor right. Of the three top
  // children, the second (double) wins, so the sz-only top after it does not replace it.
  auto tree = tree_of(w_elem("pBdr", R"(<w:start w:val="single"/><w:end w:val="single"/>)"
                                     R"(<w:top w:val="single"/><w:top w:val="double"/><w:top w:sz="8"/>)"
                                     R"(<w:bar w:val="wave" w:color="00FF00"/>)"));
  ParaBorders b = kivo_style::border::para_borders_from_element(tree, *tree.root());
  ASSERT_TRUE(b.top);
  EXPECT_EQ(b.top->kind, BorderKind::Double);
  EXPECT_EQ(b.bar->color, "00FF00");
  EXPECT_FALSE(b.left);
  EXPECT_FALSE(b.right);
}

// merge_over replaces an edge only where the argument sets one, so top stays a while left becomes
// c and bar comes in as d.
TEST(ParaBorders, MergeOverAndDropErased) {
  const BorderSpec a{BorderKind::Single, 1, 0, {}};
  const BorderSpec bb{BorderKind::Double, 2, 0, {}};
  const BorderSpec c{BorderKind::Dotted, 3, 0, {}};
  const BorderSpec d{BorderKind::Wave, 4, 0, {}};
  ParaBorders x;
  x.top = a;
  x.left = bb;
  ParaBorders y;
  y.left = c;
  y.bar = d;
  x.merge_over(y);
  ParaBorders expected;
  expected.top = a;
  expected.left = c;
  expected.bar = d;
  EXPECT_EQ(x, expected);

  // drop_erased_edges removes edges whose kind is Nil and keeps the rest.
  ParaBorders e;
  e.top = BorderSpec{BorderKind::Nil, 0, 0, {}};
  e.bottom = a;
  e.drop_erased_edges();
  ParaBorders only_bottom;
  only_bottom.bottom = a;
  EXPECT_EQ(e, only_bottom);
  EXPECT_FALSE(e.is_empty());
  EXPECT_TRUE(ParaBorders{}.is_empty());
}

TEST(ParaBorders, FromTypedPBdr) {
  kivo_wml::model::PBdr p;
  p.top = border("single", "4");
  // An edge without val is dropped from the typed PBdr as well.
  p.left = border(std::nullopt, "4");
  ParaBorders b = kivo_style::border::para_borders_from_p_bdr(p);
  ASSERT_TRUE(b.top);
  EXPECT_EQ(b.top->size, 10.0f);
  EXPECT_FALSE(b.left);
}

}  // namespace

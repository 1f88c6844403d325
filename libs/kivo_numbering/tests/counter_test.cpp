/*
 * Tests Counters::next, which counts one paragraph at a list level and returns the nine level
 * values of that list. The tests cover restart rules, start values, per-list overrides, unknown
 * lists, empty definitions, clamping of deep levels and saturation at the 32-bit maximum. List
 * definitions are built from XML snippets by the fixture helpers.
 */
#include "kivo_numbering/counter.h"

#include <gtest/gtest.h>

#include "numbering_fixture.h"

namespace {

using kivo_numbering::Counters;
using kivo_numbering::ListDefs;
using kivo_numbering_test::abstract_num;
using kivo_numbering_test::defs_of;
using kivo_numbering_test::lvl;
using kivo_numbering_test::num;

using Pair = std::pair<std::uint32_t, std::uint32_t>;

/// The values of levels 0 and 1 after each step.
std::vector<Pair> run(const ListDefs& defs, std::int64_t list, std::initializer_list<std::uint8_t> levels) {
  // Each call starts from fresh counters and records only levels 0 and 1 after every step.
  Counters c;
  std::vector<Pair> out;
  for (std::uint8_t l : levels) {
    auto v = c.next(defs, list, l);
    out.emplace_back(v[0], v[1]);
  }
  return out;
}

TEST(Counters, RestartRules) {
  struct Case {
    const char* name;
    const char* level1;
    std::vector<Pair> expected;
  };
  // The steps are levels 0,1,1,0,1. By default, and with lvlRestart 1, the second level-0
  // paragraph resets level 1, so it counts 1 again; with lvlRestart 0 level 1 goes on to 2 and 3.
  const Case cases[] = {
      {"no lvlRestart", "", {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}},
      {"lvlRestart 0", R"(<w:lvlRestart w:val="0"/>)", {{1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}},
      {"lvlRestart 1", R"(<w:lvlRestart w:val="1"/>)", {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListDefs defs = defs_of(abstract_num("0", lvl(0, "") + lvl(1, c.level1)) + num("1", "0"));
    EXPECT_EQ(run(defs, 1, {0, 1, 1, 0, 1}), c.expected);
  }
}

// Level 2's lvlRestart of 1 names level 0, so counting level 1 leaves level 2 alone, while
// counting level 0 resets it.
TEST(Counters, LvlRestartCountsFromOneBasedLevels) {
  // Level 2 restarts after level 0 only (lvlRestart 1): counting level 1 keeps it.
  ListDefs defs = defs_of(abstract_num("0", lvl(0, "") + lvl(1, "") + lvl(2, R"(<w:lvlRestart w:val="1"/>)")) +
                          num("1", "0"));
  Counters c;
  c.next(defs, 1, 0);
  EXPECT_EQ(c.next(defs, 1, 2)[2], 1u);
  EXPECT_EQ(c.next(defs, 1, 1)[2], 1u);
  EXPECT_EQ(c.next(defs, 1, 2)[2], 2u);
  c.next(defs, 1, 0);
  EXPECT_EQ(c.next(defs, 1, 2)[2], 1u);
}

TEST(Counters, StartsAndOverrides) {
  ListDefs defs = defs_of(abstract_num("0", lvl(0, "") + lvl(1, R"(<w:start w:val="5"/>)")) + num("1", "0") +
                          num("2", "0", R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="10"/></w:lvlOverride>)") +
                          num("3", "0"));
  // List 2 starts level 1 at its override of 10, and after a level-0 paragraph level 1 begins
  // again at 10. List 1 starts level 1 at the abstract start of 5.
  EXPECT_EQ(run(defs, 2, {1, 1, 0, 1}), (std::vector<Pair>{{0, 10}, {0, 11}, {1, 0}, {1, 10}}));
  EXPECT_EQ(run(defs, 1, {1, 1}), (std::vector<Pair>{{0, 5}, {0, 6}}));

  // Two instances of one abstract definition count apart.
  Counters c;
  c.next(defs, 1, 0);
  c.next(defs, 1, 0);
  // Lists 1 and 3 share abstract definition 0, yet list 3 starts at 1 while list 1 continues to 3.
  EXPECT_EQ(c.next(defs, 3, 0)[0], 1u);
  EXPECT_EQ(c.next(defs, 1, 0)[0], 3u);
}

TEST(Counters, UnknownListsAndEmptyDefs) {
  ListDefs defs = defs_of(abstract_num("0", lvl(0, "") + lvl(1, R"(<w:lvlRestart w:val="0"/>)")) + num("1", "0"));
  // List 7 has no definition, so the abstract level's lvlRestart 0 does not apply and the default
  // restart rule holds.
  EXPECT_EQ(run(defs, 7, {0, 1, 1, 0, 1}), (std::vector<Pair>{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}));
  EXPECT_EQ(run(ListDefs{}, 1, {0, 1, 1, 0, 1}), (std::vector<Pair>{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}));
}

TEST(Counters, DeepLevelAndSaturation) {
  Counters c;
  // Levels above 8 are counted at level 8, so levels 12 and 200 both advance slot 8.
  auto v = c.next(ListDefs{}, 1, 12);
  EXPECT_EQ(v[8], 1u);
  EXPECT_EQ(c.next(ListDefs{}, 1, 200)[8], 2u);

  // `counts` is indexed by list and then level; at the 32-bit maximum the value stays put instead
  // of wrapping.
  c.counts[5][0] = 4294967295u;
  EXPECT_EQ(c.next(ListDefs{}, 5, 0)[0], 4294967295u);
  EXPECT_EQ(c.next(ListDefs{}, 5, 0)[0], 4294967295u);
}

}  // namespace

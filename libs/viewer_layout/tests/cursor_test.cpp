/*
 * Checks the page cursor and the flow checkpoint. page_break moves the cursor to the next page,
 * appending one only when the cursor is on the last page, and reserves carried space at the new
 * page's bottom. alloc_space adds vertical gaps, breaking to a new page when a gap does not fit.
 * checkpoint and restore rewind a FlowState and its Laid output to recorded lengths.
 */
#include "viewer_layout/cursor_page.h"

#include <gtest/gtest.h>

namespace viewer::layout::cursor_page {
namespace {

TEST(Cursor, PageBreak) {
  // Each row gives the cursor's y and carried space before page_break and the page, bottom,
  // reserved and carried values expected after it; y 1440 is the text top, so the first row breaks
  // on a page that holds nothing yet.
  struct Case {
    const char* name;
    float y, carried;
    std::uint64_t want_page;
    // After a break, carried space is reserved off the bottom. 500 carried gives bottom 15398 −
    // 500 = 14898. 20000 is more than the 13958-high area, so reserved caps at 13958, bottom falls
    // to 1440 and 20000 − 13958 = 6042 stays carried.
    float want_bottom, want_reserved, want_carried;
  };
  // Text area 1440..15398 (13958 high).
  const Case cases[] = {
      {"empty page stays", 1440, 500, 0, 15398, 0, 500},
      {"plain break", 2000, 0, 1, 15398, 0, 0},
      {"carried space reserved", 2000, 500, 1, 14898, 500, 0},
      {"more carried than a page", 2000, 20000, 1, 1440, 13958, 6042},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Page> pages(1);
    Cursor cur = Cursor::start(1440, 15398);
    cur.y = c.y;
    cur.carried = c.carried;
    cur.page_break(pages);
    EXPECT_EQ(cur.page, c.want_page);
    // The one-page vector grows by exactly one page when a break happens, and not at all on the
    // empty page.
    EXPECT_EQ(pages.size(), c.want_page + 1);
    EXPECT_FLOAT_EQ(cur.bottom, c.want_bottom);
    EXPECT_FLOAT_EQ(cur.reserved, c.want_reserved);
    EXPECT_FLOAT_EQ(cur.carried, c.want_carried);
    // Only a real break resets y to the text top.
    if (c.want_page == 1) {
      EXPECT_FLOAT_EQ(cur.y, 1440);
    }
  }
}

// With pages already past the cursor's page, the break moves to page 1 and appends nothing.
TEST(Cursor, BreakReusesAnExistingNextPage) {
  std::vector<Page> pages(3);
  Cursor cur = Cursor::start(0, 1000);
  cur.y = 10;
  cur.page_break(pages);
  EXPECT_EQ(pages.size(), 3u);
  EXPECT_EQ(cur.page, 1u);
}

TEST(Cursor, AllocSpace) {
  // Rows set at_top and y before alloc_space(h) on a 1000..5000 area. A gap at the start of the
  // flow counts even past the bottom, and a gap at a later page top is dropped. 4900 + 300
  // overflows 5000, so the cursor breaks to page 1 and the gap is not added at the new top.
  struct Case {
    const char* name;
    bool at_top;
    float y, h;
    float want_y;
    std::uint64_t want_page;
  };
  const Case cases[] = {
      {"first gap kept at the top", true, 1000, 300, 1300, 0},
      {"first gap kept even past the bottom", true, 1000, 9000, 10000, 0},
      {"gap at a page top dropped", false, 1000, 300, 1000, 0},
      {"gap fits", false, 1500, 300, 1800, 0},
      {"negative gap ignored", false, 1500, -300, 1500, 0},
      {"gap does not fit: new page", false, 4900, 300, 1000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Page> pages(1);
    Cursor cur = Cursor::start(1000, 5000);
    cur.at_top = c.at_top;
    cur.y = c.y;
    cur.alloc_space(c.h, pages);
    EXPECT_FLOAT_EQ(cur.y, c.want_y);
    EXPECT_EQ(cur.page, c.want_page);
    // Every row expects at_top cleared after the allocation.
    EXPECT_FALSE(cur.at_top);
  }
}

TEST(Checkpoint, RecordsAndRestores) {
  Laid out;
  out.pages.resize(1);
  out.sect_first_page = {0};
  FlowState flow;
  flow.cursor = Cursor::start(1440, 15398);
  // A checkpoint records the lengths of the page list and of page 0's glyph, rect, image and shape
  // lists, along with the flow state.
  FlowCk empty = checkpoint(flow, out);
  EXPECT_EQ(empty.pages_len, 1u);
  EXPECT_EQ(empty.glyphs_len + empty.rects_len + empty.images_len + empty.shapes_len, 0u);

  out.pages[0].glyphs.resize(4);
  out.carets.resize(2);
  flow.cursor.y = 5000;
  flow.para = 3;
  flow.pend_gap.has_prev = true;
  flow.counters.counts[1][0] = 2;
  // This checkpoint holds 4 glyphs, 2 carets, y 5000, para 3, a pending gap and a counter of 2.
  const FlowCk ck = checkpoint(flow, out);

  // Everything after the checkpoint changes: a new page with rects, more glyphs and carets,
  // another section start, a new counter and a cleared gap.
  flow.cursor.page_break(out.pages);
  out.pages[1].rects.resize(2);
  out.pages[0].glyphs.resize(9);
  out.carets.resize(7);
  out.sect_first_page.push_back(1);
  flow.section = 1;
  flow.counters.counts[1][0] = 5;
  flow.pend_gap = {};
  // restore truncates each list back to its recorded length and puts the flow state back,
  // including section, counters and pend_gap.
  restore(ck, flow, out);

  EXPECT_EQ(out.pages.size(), 1u);
  EXPECT_EQ(out.pages[0].glyphs.size(), 4u);
  EXPECT_EQ(out.carets.size(), 2u);
  EXPECT_EQ(out.sect_first_page, (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(flow.cursor, ck.state.cursor);
  EXPECT_EQ(flow.counters.counts, ck.state.counters.counts);
  EXPECT_TRUE(flow.pend_gap.has_prev);
  EXPECT_EQ(flow.section, 0u);
}

}  // namespace
}  // namespace viewer::layout::cursor_page

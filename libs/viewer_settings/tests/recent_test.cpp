/*
 * Tests the recent-file list and list-library ids against a real ui.json in StateTest's state
 * folder. The tests cover prune's order and cap, how remember, forget and pin edit the stored
 * list, filtering by window kind through accepts(), and the per-thread id cache.
 */
#include "viewer_settings/recent.h"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "state_env.h"

namespace viewer::settings {
namespace {

using kivo_shell::testing::state_root;

// The argument order is path, pinned, time, unlike the struct's path, time, pinned.
RecentEntry e(std::string path, bool pinned = false, std::uint64_t at = 0) { return {std::move(path), at, pinned}; }

std::vector<std::string> paths(const std::vector<RecentEntry>& list) {
  std::vector<std::string> out;
  for (const auto& x : list) out.push_back(x.path);
  return out;
}

TEST(Prune, PinnedFirstNoEmptyNoDuplicateAtMostTwenty) {
  struct Case {
    const char* name;
    std::vector<RecentEntry> in;
    std::vector<std::string> out;
  };
  std::vector<RecentEntry> many;
  for (int i = 0; i < 25; ++i) many.push_back(e("/f" + std::to_string(i)));
  std::vector<std::string> first20;
  for (int i = 0; i < 20; ++i) first20.push_back("/f" + std::to_string(i));
  // In "empty and duplicate", partitioning moves the pinned /a first, so that copy is kept; the
  // plain /a copies and the empty path are dropped, leaving /a, /b. "cap" feeds 25 unpinned paths
  // and expects the first 20.
  const Case cases[] = {
      {"order", {e("/a"), e("/b", true), e("/c"), e("/d", true)}, {"/b", "/d", "/a", "/c"}},
      {"empty and duplicate", {e(""), e("/a"), e("/a", true), e("/b"), e("/a")}, {"/a", "/b"}},
      {"cap", many, first20},
      // Paths compare as bytes: case and a trailing slash make other entries.
      {"bytes", {e("/A"), e("/a"), e("/a/")}, {"/A", "/a", "/a/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(paths(prune(c.in)), c.out);
  }
}

class Recent : public kivo_shell::testing::StateTest {
protected:
  // Creates a real file beside the state root and returns its canonical path, the form
  // remember_recent stores for files that resolve.
  std::filesystem::path make_file(const std::string& name) {
    const auto dir = state_root().parent_path() / "docs";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name) << "x";
    return std::filesystem::canonical(dir / name);
  }
  // Saves a record holding only this list, so every other setting is reset. save writes the list
  // as given, without pruning.
  void set_recent(std::vector<RecentEntry> list) {
    Settings s;
    s.recent = std::move(list);
    save(s);
  }
};

// a starts unpinned at time 5. After it is remembered at 100 it sits first among the unpinned,
// still after the pinned /p. In the second half a is pinned, so it moves ahead of /p and keeps its
// pin.
TEST_F(Recent, OpeningAgainMovesToTheFrontOfItsGroupKeepingThePin) {
  const auto a = make_file("a.docx");
  set_recent({e("/p.docx", true), e("/q.docx"), e(a.string(), false, 5)});
  remember_recent(a, 100);
  EXPECT_EQ(load().recent, (std::vector<RecentEntry>{e("/p.docx", true), e(a.string(), false, 100), e("/q.docx")}));

  set_recent({e("/p.docx", true), e(a.string(), true, 5)});
  // Another spelling of the same file resolves to the same entry.
  remember_recent(a.parent_path() / "." / "a.docx", 200);
  EXPECT_EQ(load().recent, (std::vector<RecentEntry>{e(a.string(), true, 200), e("/p.docx", true)}));
}

// With twenty unpinned plus one new path, the new path leads and /u19 falls off the end. With
// twenty pinned plus one new unpinned path, prune cuts the new entry and the stored list is
// unchanged.
TEST_F(Recent, CapsAndFullPinnedList) {
  std::vector<RecentEntry> unpinned, pinned;
  for (int i = 0; i < 20; ++i) {
    unpinned.push_back(e("/u" + std::to_string(i)));
    pinned.push_back(e("/p" + std::to_string(i), true));
  }
  set_recent(unpinned);
  remember_recent("/gone/new.docx", 1);  // cannot be resolved: stored as given
  auto list = load().recent;
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front().path, "/gone/new.docx");
  EXPECT_EQ(list.back().path, "/u18");

  set_recent(pinned);
  remember_recent("/gone/new.docx", 1);
  EXPECT_EQ(load().recent, pinned);
}

TEST_F(Recent, ForgetWritesOnlyWhenSomethingGoes) {
  set_recent({e("/a.docx"), e("/b.docx"), e("/a.docx")});
  const auto file = state_root() / "ui.json";
  // The file time is forced to the clock's epoch so that any rewrite would show. Forgetting an
  // absent path must leave it unchanged; forgetting /a.docx then removes both stored copies.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type{});
  forget_recent("/none.docx");
  EXPECT_EQ(std::filesystem::last_write_time(file), std::filesystem::file_time_type{});
  forget_recent("/a.docx");
  EXPECT_EQ(load().recent, std::vector<RecentEntry>{e("/b.docx")});
}

// The pin is set in place; the stored order does not change until prune runs.
TEST_F(Recent, PinToggle) {
  set_recent({e("/a.docx"), e("/b.docx")});
  set_pinned("/b.docx", true);
  EXPECT_EQ(load().recent, (std::vector<RecentEntry>{e("/a.docx"), e("/b.docx", true)}));
}

// a.DOCX matches despite its case. /x/.docx has only a leading dot, prune drops the empty path and
// the second a.DOCX, and c.docx comes first because it is pinned. d.docx.bak ends in bak and noext
// has no dot. path_at counts within the filtered doc list, so index 1 is a.DOCX and index 2 is
// past the end.
TEST_F(Recent, EntriesForAWindowKind) {
  set_recent({e("/x/a.DOCX"), e("/x/b.xlsx"), e("/x/.docx"), e(""), e("/x/a.DOCX"), e("/x/c.docx", true),
              e("/x/d.docx.bak"), e("/x/noext")});
  const std::string_view doc[] = {".docx"};
  const std::string_view sheet[] = {".xlsx", ".xlsm", ".csv", ".tsv", ".ods"};
  EXPECT_EQ(paths(recent::entries(doc)), (std::vector<std::string>{"/x/c.docx", "/x/a.DOCX"}));
  EXPECT_EQ(paths(recent::entries(sheet)), std::vector<std::string>{"/x/b.xlsx"});
  EXPECT_EQ(recent::path_at(1, doc), "/x/a.DOCX");
  EXPECT_EQ(recent::path_at(2, doc), std::nullopt);
}

TEST(Accepts, ExtensionRule) {
  const std::string_view doc[] = {".docx"};
  // a..docx passes because only the last dot counts. a.docx. ends in an empty extension, /d.docx/a
  // has no dot in its final name, and a.\xFF ends in a byte that is not valid UTF-8.
  const std::pair<const char*, bool> cases[] = {
      {"a.docx", true},  {"/d/A.DocX", true}, {".docx", false},    {"/d/.docx", false}, {"..", false},
      {"a.docx.", false}, {"a.doc", false},   {"a..docx", true},   {"/d.docx/a", false}, {"a.\xFF", false},
  };
  for (const auto& [path, ok] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ui::home::app::accepts(path, doc), ok);
  }
}

TEST_F(Recent, ListLibraryIds) {
  std::vector<std::string> list = {"n1", "n2", "n3", "n4", "n5"};
  // remember puts m7 first and trims n5; reusing n3 then moves it to the front without a second
  // copy.
  numbering::remember(list, "m7");
  EXPECT_EQ(list, (std::vector<std::string>{"m7", "n1", "n2", "n3", "n4"}));
  numbering::remember(list, "n3");
  EXPECT_EQ(list, (std::vector<std::string>{"n3", "m7", "n1", "n2", "n4"}));

  // The cache is per thread and filled once; the file is not read again.
  Settings s;
  s.recent_lists.bullets = {"b4"};
  save(s);
  std::vector<std::string> numbering_ids, bullet_ids;
  // A fresh thread starts with an empty cache, so its first read loads the file: numbering is
  // empty and falls back to n1, and bullets is b4. After the file is reset, bullets still come
  // from the cache. refresh replaces the whole cache, so numbering becomes n9 and the now empty
  // bullets fall back to b1.
  std::thread([&] {
    numbering_ids = numbering::recent_numbering();
    bullet_ids = numbering::recent_bullets();
    save(Settings{});
    EXPECT_EQ(numbering::recent_bullets(), std::vector<std::string>{"b4"});
    numbering::refresh_recent_cache(RecentLists{{"n9"}, {}});
    EXPECT_EQ(numbering::recent_numbering(), std::vector<std::string>{"n9"});
    EXPECT_EQ(numbering::recent_bullets(), std::vector<std::string>{"b1"});
  }).join();
  // These are checked after join, once the thread has finished writing them.
  EXPECT_EQ(numbering_ids, std::vector<std::string>{"n1"});
  EXPECT_EQ(bullet_ids, std::vector<std::string>{"b4"});
}

}  // namespace
}  // namespace viewer::settings

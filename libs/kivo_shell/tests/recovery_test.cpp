/*
 * Tests the recovery copies kept in the state folder's "recovery" folder. The cases cover how a
 * display name becomes a file stem, how create picks a free numbered name, and how write and
 * remove act only on existing files. They also cover how list prunes and orders entries, and when
 * RecoveryTimer says a save is due. The fixture tests start from an empty state folder and fill
 * the recovery folder directly with put, so listing sees files of chosen ages.
 */
#include "kivo_shell/recovery.h"

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>

#include "kivo_shell/telemetry.h"
#include "state_env.h"

namespace kivo_shell::recovery {
namespace {

using testing::mode_of;
using testing::read_file;
using testing::state_root;

TEST(RecoveryName, StemRules) {
  // The expected stems show these rules: ":", "/", "\" and controls turn into "_", and a blank
  // name gives "document". Only a lowercase ".docx" is dropped. The stem is cut to 60 characters
  // counted as code points, so "ắ" plus 59 "y" fills it. Each byte of ill-formed UTF-8 becomes one
  // "_", so 40 stray bytes after 30 "x" leave 30 "_" once cut.
  const std::pair<std::string, std::string> cases[] = {
      {"Báo cáo: Q1/2024.docx", "Báo cáo_ Q1_2024"},
      {"   ", "document"},
      {"", "document"},
      {"...", "_"},
      {"....", "__"},
      {".docx", "docx"},
      {"a.DOCX", "a.DOCX"},
      {"  Report.docx  ", "Report"},
      {"Report .docx", "Report"},
      {" .docx", "docx"},
      {"../../etc/passwd", "____etc_passwd"},
      {"\ta\\b\x01\n", "a_b_"},  // white space trimmed, other controls made "_"
      {"日本語 ٣ → 😀", "日本語 ٣ _ _"},
      {"bad\xFFutf8", "bad_utf8"},
      {std::string(70, 'x') + ".docx", std::string(60, 'x')},
      {std::string(30, 'x') + std::string(40, '\xC3') , std::string(30, 'x') + std::string(30, '_')},
      {"ắ" + std::string(70, 'y'), "ắ" + std::string(59, 'y')},
  };
  for (const auto& [display, stem] : cases) {
    SCOPED_TRACE(display);
    EXPECT_EQ(stem_for(display), stem);
  }
  // A workbook drops its own extension, not a document's.
  EXPECT_EQ(stem_for("  Budget.xlsx ", CopyKind::Workbook), "Budget");
  EXPECT_EQ(stem_for("Budget.docx", CopyKind::Workbook), "Budget.docx");
  EXPECT_EQ(stem_for(".xlsx", CopyKind::Workbook), "xlsx");
}

class Recovery : public testing::StateTest {
protected:
  std::filesystem::path folder() const { return state_root() / "recovery"; }
  // Writes the file's own name as its contents and sets its modification time age seconds in the
  // past, so listing tests control order and age without waiting.
  void put(const std::string& name, std::chrono::seconds age) {
    std::filesystem::create_directories(folder());
    std::ofstream(folder() / name) << name;
    std::filesystem::last_write_time(folder() / name, std::filesystem::file_time_type::clock::now() - age);
  }
};

TEST_F(Recovery, CreateTakesNumberedNamesUpToFifteen) {
  std::vector<std::string> names;
  // The loop runs kMaxNumber + 1 times: the bare stem first, then suffixes -1 through -15, after
  // which one more create of the same name fails.
  for (int i = 0; i <= kMaxNumber; ++i) {
    const auto made = create("Báo cáo: Q1/2024.docx");
    ASSERT_TRUE(made);
    EXPECT_EQ(mode_of(*made), 0600);
    EXPECT_EQ(std::filesystem::file_size(*made), 0u);
    names.push_back(made->filename().string());
  }
  EXPECT_EQ(names[0], "Báo cáo_ Q1_2024.docx");
  EXPECT_EQ(names[1], "Báo cáo_ Q1_2024-1.docx");
  EXPECT_EQ(names[15], "Báo cáo_ Q1_2024-15.docx");
  EXPECT_FALSE(create("Báo cáo: Q1/2024.docx"));
  EXPECT_EQ(mode_of(folder()), 0700);
  // A different stem still has all its numbers free.
  EXPECT_TRUE(create("Other"));
  const auto book = create("Báo cáo: Q1/2024.xlsx", CopyKind::Workbook);  // its own names
  ASSERT_TRUE(book);
  EXPECT_EQ(book->filename().string(), "Báo cáo_ Q1_2024.xlsx");
}

TEST_F(Recovery, WriteOverwritesButNeverCreates) {
  const auto made = create("a");
  ASSERT_TRUE(made);
  // write and remove report failure by a true result, so a false assertion means success; the
  // shorter second write must fully replace the longer first one.
  ASSERT_FALSE(write(*made, "PK\x03\x04 long contents"));
  ASSERT_FALSE(write(*made, "PK"));
  EXPECT_EQ(read_file(*made), "PK");
  ASSERT_FALSE(recovery::remove(*made));
  // Once the file is removed, write fails without creating it again, and a second remove fails
  // too.
  EXPECT_TRUE(write(*made, "PK"));
  EXPECT_FALSE(std::filesystem::exists(*made));
  EXPECT_TRUE(recovery::remove(*made));
  discard(*made);  // no error to see
}

TEST_F(Recovery, ListingKeepsTenNewestAndDropsOldOnes) {
  using namespace std::chrono_literals;
  // Ages 0, 100, ..., 1100 seconds make c0 the newest and c11 the oldest.
  for (int i = 0; i < 12; ++i) put("c" + std::to_string(i) + ".docx", std::chrono::seconds(100 * i));
  // list sorts newest first, keeps ten and deletes the rest from disk, which is why c10 and c11
  // are gone.
  auto listed = list();
  ASSERT_EQ(listed.size(), 10u);
  EXPECT_EQ(listed.front().name, "c0.docx");
  EXPECT_EQ(listed.back().name, "c9.docx");
  EXPECT_FALSE(std::filesystem::exists(folder() / "c10.docx"));
  EXPECT_FALSE(std::filesystem::exists(folder() / "c11.docx"));
  // modified is in Unix seconds, so a file just written lies within a few seconds of now.
  EXPECT_LE(telemetry::now_unix_secs() - listed.front().modified, 5u);

  testing::clear_state();
  put("new.docx", 0s);
  // Thirty-one days old is past the age limit, so list deletes it.
  put("month.docx", std::chrono::seconds(31 * 86400));
  put("Upper.DOCX", 10s);
  put("book.xlsx", 5s);
  put("x.docx.bak", 0s);
  put(".docx", 0s);
  std::filesystem::create_directories(folder() / "dir.docx");
  listed = list();
  std::vector<std::string> names;
  for (const auto& e : listed) names.push_back(e.name);
  // Upper.DOCX is listed even though stem_for keeps "a.DOCX" whole, and an .xlsx file lists among
  // the documents. ".docx" with no stem, the ".bak" file and the folder are not listed, and
  // x.docx.bak is left in place.
  EXPECT_EQ(names, (std::vector<std::string>{"new.docx", "book.xlsx", "Upper.DOCX"}));
  EXPECT_FALSE(std::filesystem::exists(folder() / "month.docx"));
  EXPECT_TRUE(std::filesystem::exists(folder() / "x.docx.bak"));
  EXPECT_EQ(listed[0].path, folder() / "new.docx");
}

TEST_F(Recovery, TimeBefore1970IsNeverTooOld) {
  using namespace std::chrono_literals;
  put("old.docx", 0s);
  // A time a day before the Unix epoch must give modified 0 rather than wrap around, and the file
  // must not be deleted as too old.
  std::filesystem::last_write_time(folder() / "old.docx",
                                   std::chrono::file_clock::from_sys(std::chrono::sys_seconds{-86400s}));
  const auto listed = list();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].modified, 0u);
}

TEST(RecoveryTimer, DeadlineRules) {
  RecoveryTimer t;
  EXPECT_EQ(t.deadline_ms(), std::nullopt);
  EXPECT_FALSE(t.due(1'000'000));

  t.stamp(0);
  EXPECT_EQ(t.deadline_ms(), 30'000u);
  // The expected values fit a deadline of 30 s after the latest stamp, capped at 120 s after the
  // first stamp since the last clear: 100,000 + 30,000 lies past 0 + 120,000.
  t.stamp(100'000);
  EXPECT_EQ(t.deadline_ms(), 120'000u);  // not 130,000
  EXPECT_FALSE(t.due(119'999));
  EXPECT_TRUE(t.due(120'000));

  // A failed write waits a minute, or for the next change.
  t.write_failed(120'000);
  EXPECT_FALSE(t.due(120'001));
  // The retry comes 60,000 ms after the failure, not at the old deadline.
  EXPECT_TRUE(t.due(180'000));
  t.stamp(121'000);
  // A new stamp after a failure makes the save due at once, since the cap from the first stamp has
  // already passed.
  EXPECT_TRUE(t.due(121'000));

  t.clear();
  EXPECT_EQ(t.deadline_ms(), std::nullopt);
  // clear resets last_edit_ms as well as the deadline.
  EXPECT_EQ(t.last_edit_ms, 0u);

  // Adding 30,000 here would overflow a 64-bit value.
  t.stamp(UINT64_MAX - 5);
  EXPECT_EQ(t.deadline_ms(), UINT64_MAX);  // saturates
}

}  // namespace
}  // namespace kivo_shell::recovery

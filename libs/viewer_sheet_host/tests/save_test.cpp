// Saving workbooks: the read-back check that leaves the target untouched, Save
// As without leftovers, the commands of the menus and the recovery copy on close.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "fixture.h"
#include "viewer_sheet_host/shell_port.h"

using namespace sheet_host_test;
namespace fs = std::filesystem;
namespace menu = viewer::ui::sheet::menu;

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as empty.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own directory under the test temp dir, wiped and recreated so files from
// earlier runs cannot affect the file counts.
fs::path fresh_dir(const char* name) {
  const auto dir = fs::path(testing::TempDir()) / "sheet_host_save" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path write_book(const fs::path& dir) {
  const auto path = dir / "book.xlsx";
  std::ofstream(path, std::ios::binary) << small_book();
  return path;
}

// Sends the text as one key event and then Enter, which commits it.
void type_into(SheetHost& host, std::uint32_t col, std::uint32_t row, const char* text) {
  host.select(col, row);
  host.key(NamedKey::Other, {}, text);
  host.key(NamedKey::Enter, {}, {});
}

}  // namespace

// Saving with no changes reports "No changes" and logs nothing. The later save first commits the
// still-open "=A1+1" in E1 and reports "Saved". The file then parses back with no content
// difference from the workbook in memory, and saving after the file was deleted writes it again.
TEST(SaveWorkbook, WritesAFileThatReloadsEqual) {
  const auto dir = fresh_dir("reload");
  const auto path = write_book(dir);
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_file(path).has_value());

  // Nothing changed: nothing is written.
  EXPECT_TRUE(host.save_file());
  EXPECT_EQ(fx.rec.successes, (std::vector<std::string>{"No changes"}));
  EXPECT_TRUE(fx.rec.events.empty());

  type_into(host, 0, 0, "41");
  type_into(host, 3, 7, "new text");
  // An edit still open is stored before saving.
  host.select(4, 0);
  host.key(NamedKey::Other, {}, "=A1+1");
  EXPECT_TRUE(host.save_file());
  EXPECT_EQ(fx.rec.successes.back(), "Saved");
  EXPECT_EQ(fx.rec.events.back(), "save");
  EXPECT_FALSE(host.doc()->is_modified());

  auto back = kivo_sml::Workbook::parse(read_file(path));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(host.doc()->opened.workbook->first_content_difference(*back), std::nullopt);
  EXPECT_EQ(formula_bar_text(*back, 0, 4, 0, typing_locale(kivo_ui::lang::Lang::En)), "=A1+1");

  // A target deleted since opening is made again.
  fs::remove(path);
  type_into(host, 0, 1, "5");
  EXPECT_TRUE(host.save_file());
  EXPECT_TRUE(fs::exists(path));
}

// The hook changes the parsed copy so A1 reads 98 where 99 was typed. The check then refuses the
// save: the file keeps its original bytes, no success is reported, one notice names A1, the
// workbook still counts as modified and the directory holds only book.xlsx.
TEST(SaveWorkbook, ReadBackMismatchLeavesTheTargetUntouched) {
  const auto dir = fresh_dir("mismatch");
  const auto path = write_book(dir);
  const std::string original = read_file(path);
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_file(path).has_value());
  type_into(host, 0, 0, "99");
  host.read_back_hook = [](kivo_sml::Workbook& wb) {
    ASSERT_TRUE(wb.set_value(0, 0, 0, kivo_sml::NewValue(kivo_sml::NewValue::Number{98})).has_value());
  };
  EXPECT_TRUE(host.save_file());
  EXPECT_EQ(read_file(path), original);
  EXPECT_TRUE(fx.rec.successes.empty());
  ASSERT_EQ(fx.rec.notices.size(), 1u);
  EXPECT_EQ(fx.rec.notices[0].rfind("NOT saved (the original file is untouched): the workbook just built reads back wrong:", 0), 0u)
      << fx.rec.notices[0];
  EXPECT_NE(fx.rec.notices[0].find("A1"), std::string::npos);
  EXPECT_TRUE(host.doc()->is_modified());
  // Only regular files remain: no staging copy was left.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u);
}

// Dialog answers are used in order. "copy" gets ".xlsx" added and succeeds, "refused" fails the
// read-back check, "broken.xlsx" fails the staging write with EIO, and the last is a cancel. Only
// the first save changes path and name or remembers a recent file. Each failure adds one notice,
// and the cancel logs no event.
TEST(SaveWorkbook, SaveAsAddsTheExtensionAndAFailedOneLeavesNoFile) {
  const auto dir = fresh_dir("save_as");
  HostFixture fx;
  fx.save_answers = {dir / "copy", dir / "refused", dir / "broken.xlsx", std::nullopt};
  SheetHostEnv env = fx.env();
  std::vector<fs::path> recent;
  env.remember_recent = [&](const fs::path& p, std::int64_t) { recent.push_back(p); };
  bool fail_writes = false;
  // The fault hook returns an errno for the given write step; returning 0 lets the step proceed.
  env.staging.fault = [&](viewer::save::WriteStep step, const fs::path&) {
    return fail_writes && step == viewer::save::WriteStep::StagingWrite ? EIO : 0;
  };
  SheetHost host(env);
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  type_into(host, 0, 0, "1");

  // Without a path, Save asks like Save As.
  EXPECT_TRUE(host.save_file());
  EXPECT_TRUE(fs::exists(dir / "copy.xlsx"));
  EXPECT_EQ(host.doc()->name, "copy.xlsx");
  EXPECT_EQ(host.doc()->path, dir / "copy.xlsx");
  EXPECT_EQ(recent, (std::vector<fs::path>{dir / "copy.xlsx"}));
  EXPECT_EQ(fx.rec.events.back(), "save_as");

  // Refused by the read-back check, and refused by the file writing: no file either time.
  host.read_back_hook = [](kivo_sml::Workbook& wb) {
    (void)wb.set_value(0, 9, 9, kivo_sml::NewValue(kivo_sml::NewValue::Text{"x"}));
  };
  EXPECT_TRUE(host.save_file_as());
  EXPECT_FALSE(fs::exists(dir / "refused.xlsx"));
  host.read_back_hook = nullptr;
  fail_writes = true;
  EXPECT_TRUE(host.save_file_as());
  EXPECT_FALSE(fs::exists(dir / "broken.xlsx"));
  EXPECT_EQ(fx.rec.notices.size(), 2u);
  EXPECT_EQ(host.doc()->path, dir / "copy.xlsx");  // a failed save changes neither path nor name
  EXPECT_EQ(host.doc()->name, "copy.xlsx");

  // A cancelled dialog is silent.
  const auto events = fx.rec.events.size();
  EXPECT_TRUE(host.save_file_as());
  EXPECT_EQ(fx.rec.events.size(), events);
}

// Undo and Redo through the menu move A1 between "2" and "5", and Save then reports "Saved".
// Print, the percent number format and centred alignment each return false and report their detail
// as not in this build, never as success. Closing with an unsaved edit logs close_workbook and
// keeps one recovery copy named after the file, which parses and holds the edit.
TEST(SheetCommands, EffectsOfTheMenuCommands) {
  const auto dir = fresh_dir("commands");
  const auto path = write_book(dir);
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_file(path).has_value());
  type_into(host, 0, 0, "5");

  EXPECT_TRUE(host.run_command(menu::SheetCmd::of(menu::SheetCmdKind::Undo)));
  EXPECT_EQ(cell_text(host, 0, 0, 0), "2");
  EXPECT_TRUE(host.run_command(menu::SheetCmd::of(menu::SheetCmdKind::Redo)));
  EXPECT_EQ(cell_text(host, 0, 0, 0), "5");
  EXPECT_TRUE(host.run_command(menu::SheetCmd::of(menu::SheetCmdKind::Save)));
  EXPECT_EQ(fx.rec.successes, (std::vector<std::string>{"Saved"}));

  struct Case {
    menu::SheetCmd cmd;
    const char* detail;
  };
  const Case refused[] = {
      {menu::SheetCmd::of(menu::SheetCmdKind::Print), "sheet:Print"},
      {menu::SheetCmd::number_format(menu::NumberFormatKind::Percent), "sheet:NumberFormat(Percent)"},
      {menu::SheetCmd::aligned(menu::SheetAlign::Center), "sheet:Align(Center)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.detail);
    EXPECT_FALSE(host.run_command(c.cmd));
    EXPECT_EQ(fx.rec.not_built.back(), c.detail);
  }
  EXPECT_EQ(fx.rec.successes.size(), 1u);  // a refused command never shows success

  type_into(host, 1, 1, "unsaved");
  EXPECT_TRUE(host.run_command(menu::SheetCmd::of(menu::SheetCmdKind::Close)));
  EXPECT_FALSE(host.is_open());
  EXPECT_EQ(fx.rec.events.back(), "close_workbook");
  // The unsaved edit survives as a recovery copy.
  ASSERT_EQ(fx.rec.recovery.size(), 1u);
  EXPECT_EQ(fx.rec.recovery[0].first, "book.xlsx");
  auto kept = kivo_sml::Workbook::parse(fx.rec.recovery[0].second);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(formula_bar_text(*kept, 0, 1, 1, typing_locale(kivo_ui::lang::Lang::En)), "unsaved");

  // With nothing open, even Save is not run, and there is nothing to snapshot.
  EXPECT_FALSE(host.snapshot().has_value());
  EXPECT_FALSE(host.run_command(menu::SheetCmd::of(menu::SheetCmdKind::Save)));
}

// The chooser passes the default name, the filter label and the extensions to the dialog and
// returns its answer, which here is the scripted cancel.
TEST(SaveWorkbook, SaveAsDialogAsksWithTheWorkbookFilter) {
  viewer::overlay::ScriptedSaveDialog dialog({std::nullopt});
  auto ask = save_dialog_chooser(dialog, [] { return kivo_ui::lang::Lang::En; });
  EXPECT_EQ(ask("book.xlsx", "Excel (*.xlsx)", "xlsx"), std::nullopt);
  ASSERT_EQ(dialog.requests().size(), 1u);
  EXPECT_EQ(dialog.requests()[0].default_name, "book.xlsx");
  EXPECT_EQ(dialog.requests()[0].filter.label, "Excel (*.xlsx)");
  EXPECT_EQ(dialog.requests()[0].filter.extensions, (std::vector<std::string>{"xlsx"}));
}


// The workbook opens from bytes with a path that does not exist, and the display name is still
// taken from the path's file name. An edit turns modified on. sheet_key handles a character key
// with its text and a named Tab, and the snapshot bytes parse as a workbook.
TEST(ShellPort, TheOpenWorkbookAsTheShellSeesIt) {
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), fs::path("/nonexistent/book.xlsx")).has_value());
  HostedWorkbook port(host);
  EXPECT_FALSE(port.modified());
  EXPECT_EQ(port.display_name(), "book.xlsx");
  type_into(host, 0, 0, "3");
  EXPECT_TRUE(port.modified());
  // Keys as the shell's route delivers them.
  host.select(2, 2);
  EXPECT_TRUE(sheet_key(host, viewer::binding::Key::character("x"), "x", {}));
  EXPECT_TRUE(sheet_key(host, viewer::binding::Key::of(viewer::binding::NamedKey::Tab), std::nullopt, {}));
  EXPECT_EQ(cell_text(host, 0, 2, 2), "x");
  EXPECT_EQ(host.doc()->nav.active_col, 3u);
  auto bytes = port.snapshot();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(kivo_sml::Workbook::parse(*bytes).has_value());
}

// A small workbook and a host whose shell records what it was asked to show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_zip.h"
#include "viewer_sheet_host/host.h"

namespace sheet_host_test {

using namespace viewer::shell::sheet_host;

/// Sheet "Data": A1 = 2, A2 = 3, A3 = A1+A2 (cached 5), B1 = "hello"; sheet "Two" empty.
inline std::string small_book() {
  sml_test::Book b;
  b.sheet_bodies = {
      "<sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><f>A1+A2</f><v>5</v></c></row></sheetData>",
      "<sheetData/>"};
  b.shared_strings = {"hello"};
  return b.build();
}

/// What the host asked of the shell.
struct Recorded {
  std::vector<std::string> errors, successes, notices, events, not_built;
  std::vector<std::pair<std::string, std::string>> recovery;
  int redraws = 0;
};

struct HostFixture {
  Recorded rec;
  kivo_ui::lang::Lang language = kivo_ui::lang::Lang::En;
  std::vector<std::optional<std::filesystem::path>> save_answers;

  SheetHostEnv env() {
    SheetHostEnv e;
    e.lang = [this] { return language; };
    e.report_error = [this](const std::string& t) { rec.errors.push_back(t); };
    e.report_success = [this](const std::string& t) { rec.successes.push_back(t); };
    e.set_notice = [this](const std::string& t) { rec.notices.push_back(t); };
    e.request_redraw = [this] { ++rec.redraws; };
    e.log_event = [this](std::string_view name, std::span<const SheetHostEnv::Field>) {
      rec.events.emplace_back(name);
    };
    e.choose_save_path = [this](std::string_view, std::string_view, std::string_view) {
      std::optional<std::filesystem::path> p;
      if (!save_answers.empty()) {
        p = save_answers.front();
        save_answers.erase(save_answers.begin());
      }
      return p;
    };
    e.keep_recovery = [this](std::string_view name, std::string_view bytes) {
      rec.recovery.emplace_back(std::string(name), std::string(bytes));
    };
    e.not_in_this_build = [this](std::string_view d) { rec.not_built.emplace_back(d); };
    e.today = [] { return std::int64_t{45'292}; };
    return e;
  }
};

/// The stored cell as the formula bar shows it (English separators).
inline std::string cell_text(const SheetHost& host, std::uint64_t sheet, std::uint32_t col, std::uint32_t row) {
  return formula_bar_text(*host.doc()->opened.workbook, sheet, col, row, typing_locale(kivo_ui::lang::Lang::En));
}

}  // namespace sheet_host_test

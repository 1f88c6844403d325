/*
 * Tests load and save of ui.json in StateTest's state folder. The cases cover defaults when the
 * file is missing, the exact layout and permissions of a first save, a full round trip, and
 * rejection of the whole file on any bad value. They also cover the leniencies the reader allows,
 * the ruler unit lookup, replacement of a damaged file and logging of a failed save.
 */
#include "viewer_settings/settings.h"

#include <fstream>

#include <gtest/gtest.h>

#include "kivo_shell/settings_file.h"
#include "state_env.h"

namespace viewer::settings {
namespace {

using kivo_shell::testing::mode_of;
using kivo_shell::testing::read_file;
using kivo_shell::testing::read_lines;
using kivo_shell::testing::state_root;

class SettingsTest : public kivo_shell::testing::StateTest {
protected:
  void write_ui(std::string_view text) {
    std::filesystem::create_directories(state_root());
    // Binary mode writes the text byte for byte, so cases with \r\n or a byte-order mark reach the
    // parser unchanged.
    std::ofstream(state_root() / "ui.json", std::ios::binary) << text;
  }
};

// A record that reaches the edges: the largest uint32, a path with quotes and non-ASCII text,
// single slots of fixed arrays, and the Value and WordTheme override forms. It also sets an
// optional fixed array, a snooze and the GPU renderer.
Settings sample() {
  Settings s;
  s.lang = "vi";
  s.theme = "dark";
  s.sidebar_left_px = 4294967295u;
  s.recent = {{"/home/u/Báo cáo \"Q1\".docx", 1765700000, true}, {"/tmp/b.docx", 0, false}};
  s.doc_defaults.paper = "letter";
  s.doc_defaults.heading_sizes[2] = 28;
  s.doc_defaults.heading_fonts[0] = {doc_defaults::LevelOverride::Kind::Value, "Cambria"};
  s.doc_defaults.heading_colors[5] = {doc_defaults::LevelOverride::Kind::WordTheme, {}};
  s.doc_defaults.paper_custom = std::array<std::uint32_t, 2>{12240, 15840};
  s.canvas_texture = false;
  s.update_snooze = Snooze{"0.1.8", 1765800000};
  s.renderer = Renderer::Gpu;
  s.ruler_unit = "inch";
  s.recent_lists.numbering = {"n3", "m1"};
  return s;
}

// load must not create the file. The first save creates it with mode 0600 and writes all 17 keys,
// nulls included, in field order, and the text must pass a strict reparse.
TEST_F(SettingsTest, NoFileGivesDefaultsAndFirstSaveWritesEveryKey) {
  EXPECT_EQ(load(), Settings{});
  EXPECT_FALSE(std::filesystem::exists(state_root() / "ui.json"));
  save(Settings{});
  const std::string text = read_file(state_root() / "ui.json");
  EXPECT_EQ(mode_of(state_root() / "ui.json"), 0600);
  EXPECT_TRUE(text.starts_with("{\n  \"lang\": null,\n  \"theme\": null,\n"));
  EXPECT_NE(text.find("\n  \"recent\": [],\n"), std::string::npos);
  EXPECT_NE(text.find("\n    \"heading_fonts\": [\n      \"as_shared\",\n"), std::string::npos);
  EXPECT_NE(text.find("\n    \"paper_custom\": null,\n"), std::string::npos);
  EXPECT_NE(text.find("\n  \"renderer\": \"cpu\",\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n    \"bullets\": []\n  }\n}"));  // no line break at the end
  const auto parsed = kivo_shell::settings_file::parse_strict(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(std::get<kivo_shell::JsonValue::Object>(parsed->storage()).size(), 17u);
}

TEST_F(SettingsTest, RoundTrip) {
  // Equality over every field means each value survives save and load unchanged.
  save(sample());
  EXPECT_EQ(load(), sample());
}

TEST_F(SettingsTest, OneBadValueAnywhereGivesEveryDefault) {
  // Each file also sets lang, which must be lost with the rest.
  const char* cases[] = {
      R"({"lang": "vi", "sidebar_left_px": -1})",
      R"({"lang": "vi", "sidebar_left_px": 4294967296})",
      R"({"lang": "vi", "sidebar_left_px": 1.5})",
      R"({"lang": "vi", "sidebar_left_px": 1e2})",
      R"({"lang": "vi", "theme": 5})",
      R"({"lang": "vi", "renderer": "CPU"})",
      R"({"lang": "vi", "renderer": null})",
      R"({"lang": "vi", "recent": null})",
      R"({"lang": "vi", "lang": "en"})",
      R"({"lang": "vi", "recent": [{"path": "a", "path": "b"}]})",
      R"({"lang": "vi", "recent": [{"path": "a", "opened_at": -5}]})",
      R"({"lang": "vi", "doc_defaults": {"heading_sizes": [1, 2, 3, 4, 5]}})",
      R"({"lang": "vi", "doc_defaults": {"paper_custom": [1, 2, 3]}})",
      R"({"lang": "vi", "doc_defaults": {"margins_custom": [1, 2]}})",
      R"({"lang": "vi", "doc_defaults": {"font": null}})",
      R"({"lang": "vi", "doc_defaults": {"heading_fonts": ["as_shared", "as_shared", "as_shared", "as_shared", "as_shared", "value"]}})",
      R"({"lang": "vi", "doc_defaults": {"heading_fonts": ["as_shared", "as_shared", "as_shared", "as_shared", "as_shared", {"value": "A", "x": 1}]}})",
      R"({"lang": "vi", "doc_defaults": {"heading_colors": ["x", "as_shared", "as_shared", "as_shared", "as_shared", "as_shared"]}})",
      R"({"lang": "vi", "update_snooze": {"version": 1}})",
      R"({"lang": "vi", "recent_lists": {"numbering": [1]}})",
      R"({"lang": "vi", "Lang": 1, "LANG": 2, "ruler_unit": 3})",
      R"(["vi", null, null, null, null, [], {}, null, null, null, null, "cpu", null, null, null, null, {}, "extra"])",
      "\xEF\xBB\xBF{\"lang\": \"vi\"}",
      R"({"lang": "vi"} {})",
      "",
      "{\"lang\": \"vi\"",
      "\"vi\"",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // The same file is overwritten for each case, so no state carries between them.
    write_ui(text);
    EXPECT_EQ(load(), Settings{});
  }
}

TEST_F(SettingsTest, LenientWhereTheFormatAllowsIt) {
  struct Case {
    const char* text;
    Settings expected;
  };
  Settings lang_vi;
  lang_vi.lang = "vi";
  Settings entry;
  entry.recent = {{"/a.docx", 0, false}};
  Settings snooze;
  snooze.update_snooze = Snooze{"0.2.0", 0};
  Settings overrides;
  overrides.doc_defaults.heading_fonts[1] = {doc_defaults::LevelOverride::Kind::WordTheme, {}};
  overrides.doc_defaults.heading_fonts[2] = {doc_defaults::LevelOverride::Kind::Value, "Arial"};
  Settings positional;
  positional.lang = "en";
  positional.theme_name = "sen";
  positional.recent = {{"/p.docx", 7, true}};
  Settings arrays;
  arrays.doc_defaults.paper = "a5";
  arrays.doc_defaults.landscape = true;
  arrays.recent_lists.bullets = {"b2"};
  // Unknown keys are skipped even when nested or repeated, surrounding whitespace is allowed, and
  // null leaves an optional empty. Missing record members take their defaults (opened_at 0,
  // until_epoch 0), and both spellings of an override are read. Nested records accept the
  // positional form too, as doc_defaults ["a5", true] shows.
  const Case cases[] = {
      {R"({"lang": "vi", "unknown": {"deep": [1, {"x": null}]}, "unknown": 2})", lang_vi},
      {" {\"lang\": \"vi\", \"theme\": null}\r\n\t", lang_vi},
      {R"({"recent": [{"path": "/a.docx"}]})", entry},
      {R"({"update_snooze": {"version": "0.2.0"}})", snooze},
      {R"({"autoformat_lists": null})", Settings{}},
      {R"({"doc_defaults": {"heading_fonts": ["as_shared", {"word_theme": null}, {"value": "Arial"}, {"as_shared": null}, "as_shared", "as_shared"]}})",
       overrides},
      {R"(["en", null, "sen", null, null, [["/p.docx", 7, true]]])", positional},
      {R"({"doc_defaults": ["a5", true], "recent_lists": [[], ["b2"]]})", arrays},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_ui(c.text);
    EXPECT_EQ(load(), c.expected);
  }
}

TEST_F(SettingsTest, RulerUnitIsExact) {
  // Only the exact strings map: a change of case, a leading space, null and "cm" all give
  // centimetres, 0.
  const std::pair<const char*, int> cases[] = {
      {R"({"ruler_unit": "inch"})", 1}, {R"({"ruler_unit": "pt"})", 2},  {R"({"ruler_unit": "Inch"})", 0},
      {R"({"ruler_unit": " pt"})", 0},  {R"({"ruler_unit": null})", 0},  {R"({"ruler_unit": "cm"})", 0},
  };
  for (const auto& [text, unit] : cases) {
    SCOPED_TRACE(text);
    write_ui(text);
    EXPECT_EQ(ruler_unit(), unit);
  }
}

TEST_F(SettingsTest, SaveReplacesADamagedFileAndDropsUnknownKeys) {
  // theme 5 makes load return defaults, so lang is lost and only dark_paper is saved. The second
  // half shows that a save after load drops future_key, since the record keeps only known keys.
  write_ui(R"({"lang": "vi", "theme": 5})");
  Settings s = load();
  s.dark_paper = true;
  save(s);
  Settings expected;
  expected.dark_paper = true;
  EXPECT_EQ(load(), expected);

  write_ui(R"({"lang": "vi", "future_key": [1, 2]})");
  save(load());
  EXPECT_EQ(read_file(state_root() / "ui.json").find("future_key"), std::string::npos);
}

TEST_F(SettingsTest, FailedSaveIsLoggedWithTheSystemText) {
  // A folder in the way: the new file cannot be renamed over it.
  std::filesystem::create_directories(state_root() / "ui.json" / "x");
  // A directory at ui.json's path makes the replace fail. The test expects one
  // settings_save_failed event carrying the system text, and no leftover temporary file.
  save(sample());
  EXPECT_TRUE(std::filesystem::is_directory(state_root() / "ui.json"));
  const auto lines = read_lines(state_root() / "events.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"ev\":\"settings_save_failed\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"err\":\"Is a directory\""), std::string::npos) << lines[0];
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(state_root())) ++entries;
  EXPECT_EQ(entries, 2u);  // ui.json and events.jsonl, no stray temporary
}

}  // namespace
}  // namespace viewer::settings

// The strict reader: its messages and where it stops, on single records and on
// whole text sets.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "set_edit.h"
#include "viewer_i18n/read.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n {
namespace {

// One record name, malformed JSON for it, and the expected message with line and column.
struct ErrorCase {
  std::string_view record;
  std::string_view json;
  std::string_view message;
  std::uint32_t line;
  std::uint32_t column;
};

TEST(Reader, ErrorsWithPositions) {
  // Line is 1-based and column marks the last character read: `{"one": "a"}` fails at its closing
  // brace, column 12, and `{"one": 5}` at the 5, column 9; column 0 means nothing on that line was
  // read yet, as with empty input or a newline inside a string. Arrays must hold exactly the
  // record's field count.
  const ErrorCase cases[] = {
      {"Plural", R"({"one": "a"})", "missing field `other`", 1, 12},
      {"Plural", "{\n  \"one\": \"a\"\n}", "missing field `other`", 3, 1},
      {"Plural", R"({})", "missing field `one`", 1, 2},
      {"Plural", R"({"one": "a", "two": "b"})", "unknown field `two`, expected `one` or `other`", 1, 18},
      {"Plural", R"({"One": "a"})", "unknown field `One`, expected `one` or `other`", 1, 6},
      {"Cmd", R"({"tables": {}})", "unknown field `tables`, expected `table`", 1, 9},
      {"Plural", R"({"one": "a", "one": "a"})", "duplicate field `one`", 1, 18},
      {"Plural", R"(["a"])", "invalid length 1, expected struct Plural with 2 elements", 1, 5},
      {"Plural", R"([])", "invalid length 0, expected struct Plural with 2 elements", 1, 2},
      {"Cmd", R"([])", "invalid length 0, expected struct Cmd with 1 element", 1, 2},
      {"Plural", R"(["a", "b", "c"])", "trailing characters", 1, 12},
      {"Plural", R"(["a", "b",])", "trailing comma", 1, 11},
      {"Plural", R"(["a",])", "trailing comma", 1, 6},
      {"Plural", R"({"one": "a",})", "trailing comma", 1, 13},
      {"Plural", R"({"one": 5})", "invalid type: integer `5`, expected a string", 1, 9},
      {"Plural", R"({"one": -12})", "invalid type: integer `-12`, expected a string", 1, 11},
      {"Plural", R"({"one": 1.5})", "invalid type: floating point `1.5`, expected a string", 1, 11},
      {"Plural", R"({"one": 1e3})", "invalid type: floating point `1000.0`, expected a string", 1, 11},
      {"Plural", R"({"one": true})", "invalid type: boolean `true`, expected a string", 1, 12},
      {"Plural", R"({"one": null})", "invalid type: null, expected a string", 1, 12},
      {"Plural", R"({"one": ["a"]})", "invalid type: sequence, expected a string", 1, 9},
      {"Plural", R"({"one": {}})", "invalid type: map, expected a string", 1, 9},
      {"Plural", R"("a \"b\"")", "invalid type: string \"a \\\"b\\\"\", expected struct Plural", 1, 9},
      {"Ui", R"(7)", "invalid type: integer `7`, expected struct Ui", 1, 1},
      {"Plural", R"({"one": "a", "other": "b"} x)", "trailing characters", 1, 28},
      {"Plural", R"()", "EOF while parsing a value", 1, 0},
      {"Plural", R"({"one": "a")", "EOF while parsing an object", 1, 11},
      {"Plural", R"({"one" "a"})", "expected `:`", 1, 8},
      {"Plural", R"({"one": "a" "other": "b"})", "expected `,` or `}`", 1, 13},
      {"Plural", R"({one: "a"})", "key must be a string", 1, 2},
      {"Plural", R"({"one": "a\q"})", "invalid escape", 1, 12},
      {"Plural", "{\"one\": \"a\nb\"}", "control character (\\u0000-\\u001F) found while parsing a string", 2, 0},
      {"Plural", R"({"one": "abc)", "EOF while parsing a string", 1, 12},
      {"Plural", R"({"one": nul})", "expected ident", 1, 9},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.json);
    // read_record reads one record by type name and on success yields its texts in declaration
    // order.
    auto got = read_record(c.json, c.record);
    // The ASSERT ends the test before error() could be read from a success.
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message, c.message);
    EXPECT_EQ(got.error().line, c.line);
    EXPECT_EQ(got.error().column, c.column);
  }
}

TEST(Reader, ErrorDisplayText) {
  const ReadError e{"missing field `ok`", 3, 4};
  // The display text quotes the message and adds line and column.
  EXPECT_EQ(e.display_text(), "Error(\"missing field `ok`\", line: 3, column: 4)");
}

TEST(Reader, UnknownKeyListsEveryKeyInDeclarationOrder) {
  // An unknown key lists all seven App keys in declaration order.
  auto got = read_record(R"({"extra": ""})", "App");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message,
            "unknown field `extra`, expected one of `app_name`, `empty_title`, `empty_title_sheet`, `doc_title`, "
            "`unsaved_mark`, `page`, `sheet_title`");
}

TEST(Reader, ObjectKeysInAnyOrderAndArrayFormInDeclarationOrder) {
  // Both key orders and the array form must yield the same texts in declaration order.
  const auto forward = read_record(R"({"one": "1", "other": "n"})", "Plural");
  const auto backward = read_record(R"({"other": "n", "one": "1"})", "Plural");
  const auto array = read_record(R"(["1", "n"])", "Plural");
  ASSERT_TRUE(forward && backward && array);
  EXPECT_EQ(*forward, (std::vector<std::string>{"1", "n"}));
  EXPECT_EQ(*backward, *forward);
  EXPECT_EQ(*array, *forward);
}

TEST(Reader, DeclarationOrderDiffersFromFileOrder) {
  // The array form follows the record: `page` sixth and `sheet_title` seventh in
  // App, `not_a_workbook` second in ErrMsg, `advanced_title` fifteenth in Find.
  auto app = read_record(R"(["a", "b", "c", "d", "e", "page", "sheet"])", "App");
  ASSERT_TRUE(app);
  // english() gives the English set as JSON text, and replace_section swaps one section's value.
  std::string json = set_edit::english();
  // The array form needs exactly seven texts for App; the sixth and seventh fill page and
  // sheet_title.
  json = set_edit::replace_section(json, "app", R"(["a", "b", "c", "d", "e", "PAGE", "SHEET"])");
  auto set = read_strings(json);
  ASSERT_TRUE(set) << set.error().display_text();
  EXPECT_EQ(set->app.page, "PAGE");
  EXPECT_EQ(set->app.sheet_title, "SHEET");

  // Thirteen quoted texts, e0 to e12, fill ErrMsg in declaration order, since the array length
  // must match its field count.
  std::vector<std::string> err(13);
  for (std::size_t i = 0; i < err.size(); ++i) err[i] = "\"e" + std::to_string(i) + "\"";
  std::string arr = "[";
  for (std::size_t i = 0; i < err.size(); ++i) arr += (i ? ", " : "") + err[i];
  arr += "]";
  json = set_edit::replace_section(set_edit::english(), "err", arr);
  set = read_strings(json);
  ASSERT_TRUE(set) << set.error().display_text();
  EXPECT_EQ(set->err.not_a_workbook, "e1");
  EXPECT_EQ(set->err.save_refused, "e7");

  std::string find = "[";
  // Thirty-five texts fill Find; index 14 is advanced_title and 15 regex_soon.
  for (int i = 0; i < 35; ++i) find += (i ? ", \"f" : "\"f") + std::to_string(i) + "\"";
  find += "]";
  set = read_strings(set_edit::replace_section(set_edit::english(), "find", find));
  ASSERT_TRUE(set) << set.error().display_text();
  EXPECT_EQ(set->find.advanced_title, "f14");
  EXPECT_EQ(set->find.regex_soon, "f15");
}

TEST(Reader, NestedRecordsInEitherForm) {
  const std::string english = set_edit::english();
  // cmd as an array holding its one value, the table texts, itself an array.
  std::string table = "[";
  // The table record takes 24 texts, t0 as menu and t23 as refused_column_too_narrow.
  for (int i = 0; i < 24; ++i) table += (i ? ", \"t" : "\"t") + std::to_string(i) + "\"";
  table += "]";
  // Wrapping the table array in another array fills cmd's single field.
  auto set = read_strings(set_edit::replace_section(english, "cmd", "[" + table + "]"));
  ASSERT_TRUE(set) << set.error().display_text();
  EXPECT_EQ(set->cmd.table.menu, "t0");
  EXPECT_EQ(set->cmd.table.refused_column_too_narrow, "t23");

  // A plural as an array of two strings is read as one, then other.
  std::string time = set_edit::section(english, "time");
  const std::string before = R"({
      "one": "{n} minute ago",
      "other": "{n} minutes ago"
    })";
  // The search must succeed, or replace would get npos; it fails if the English layout of
  // minutes_ago changes.
  ASSERT_NE(time.find(before), std::string::npos);
  time.replace(time.find(before), before.size(), R"(["1 min", "{n} mins"])");
  set = read_strings(set_edit::replace_section(english, "time", time));
  ASSERT_TRUE(set) << set.error().display_text();
  EXPECT_EQ(set->time.minutes_ago.one, "1 min");
  EXPECT_EQ(set->time.minutes_ago.other, "{n} mins");
}

TEST(Reader, EscapesAreDecodedAndEmptyTextsAllowed) {
  // Escapes decode to UTF-8, a surrogate pair to one character, and an empty text is accepted.
  auto got = read_record(R"(["\"q\" \\ \/ \u00e9 \ud83d\ude00 \n", ""])", "Plural");
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)[0], "\"q\" \\ / é 😀 \n");
  EXPECT_EQ((*got)[1], "");
  // An unpaired surrogate escape fails the read.
  auto lone = read_record(R"(["\udc00", ""])", "Plural");
  ASSERT_FALSE(lone);
  EXPECT_EQ(lone.error().message, "lone leading surrogate in hex escape");
}

// One damaged English set and the first error expected from it.
struct SetCase {
  std::string_view name;
  std::string json;
  std::string_view message;
};

TEST(Reader, BrokenSetsFailAsAWhole) {
  const std::string en = set_edit::english();
  // A set fails on its first error; with two keys missing, the one earlier in declaration order,
  // not_a_workbook, is reported.
  const SetCase cases[] = {
      {"missing key", set_edit::drop_key(en, "ui", "ok"), "missing field `ok`"},
      {"first missing in declaration order",
       set_edit::drop_key(set_edit::drop_key(en, "err", "save_refused"), "err", "not_a_workbook"),
       "missing field `not_a_workbook`"},
      {"time without hours_ago and date",
       set_edit::replace_section(en, "time",
                                 R"({"just_now": "a", "minutes_ago": {"one": "b", "other": "c"}, "yesterday": "d"})"),
       "missing field `hours_ago`"},
      {"extra key", set_edit::add_key(en, "sidebar", "extra", "x"),
       "unknown field `extra`, expected one of "
       "`right_title`, `coming_soon`, `tab_outline`, "
       "`tab_pages`"},
      {"repeated key", set_edit::add_key(en, "sidebar", "tab_pages", "Pages"), "duplicate field `tab_pages`"},
      {"plural as a string",
       set_edit::replace_section(en, "tabs_dialog",
                                 [&] {
                                   std::string s = set_edit::section(en, "tabs_dialog");
                                   const std::size_t at = s.find("\"more_rows\": {");
                                   // The more_rows plural object is replaced up to its first
                                   // closing brace by a plain string.
                                   s.replace(at, s.find('}', at) + 1 - at, "\"more_rows\": \"+{n}\"");
                                   return s;
                                 }()),
       "invalid type: string \"+{n}\", expected struct Plural"},
      {"missing section", set_edit::drop_section(en, "dialog_demo"), "missing field `dialog_demo`"},
      {"section of 78 texts",
       set_edit::replace_section(en, "prefs",
                                 [] {
                                   std::string a = "[";
                                   // 78 empty texts, one fewer than Prefs declares.
                                   for (int i = 0; i < 78; ++i) a += i ? ", \"\"" : "\"\"";
                                   return a + "]";
                                 }()),
       "invalid length 78, expected struct Prefs with 79 elements"},
      {"text as a number", set_edit::replace_section(en, "dialog_demo", R"({"title": 5})"),
       "invalid type: integer `5`, expected a string"},
      {"trailing characters", en + "x", "trailing characters"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // read_strings reads a whole set and either returns it or fails with one error.
    auto got = read_strings(c.json);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message, c.message);
  }
}

TEST(Reader, BrokenSetMessageNamesTheFileAndPosition) {
  const std::string en = set_edit::drop_key(set_edit::english(), "ui", "ok");
  // load puts the set's asset path and a fixed phrase before the display text.
  auto loaded = strings::load(Lang::En, en);
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().starts_with("assets/i18n/en.json sai cấu trúc: Error(\"missing field `ok`\", line: "))
      << loaded.error();
  // The position is the closing brace of the ui section.
  auto read = read_strings(en);
  ASSERT_FALSE(read);
  // Counting newlines before the ui section's closing brace gives its line; the +3 skips the
  // newline and two indent spaces, which is why the column is 3.
  std::size_t line = 1;
  const std::size_t ui = en.find("\n  \"ui\": {");
  const std::size_t close = en.find("\n  }", ui) + 3;
  for (std::size_t i = 0; i < close; ++i) line += en[i] == '\n';
  EXPECT_EQ(read.error().line, line);
  EXPECT_EQ(read.error().column, 3u);

  // The Vietnamese set reports its own path, and the duplicate is caught inside the menu section.
  auto vi = strings::load(Lang::Vi, set_edit::add_key(set_edit::vietnamese(), "menu", "view", "Xem"));
  ASSERT_FALSE(vi);
  EXPECT_TRUE(vi.error().starts_with("assets/i18n/vi.json sai cấu trúc: Error(\"duplicate field `view`\""));
}

}  // namespace
}  // namespace viewer::i18n

namespace viewer::i18n {
namespace {

// Cut or damaged sets end in an error with a position inside the text, never in a
// crash or a partial set.
TEST(Reader, TruncatedAndDamagedSetsFailCleanly) {
  const std::string en = set_edit::english();
  const auto lines_of = [](std::string_view s) {
    std::uint32_t n = 1;
    for (char c : s) n += c == '\n';
    return n;
  };
  // Every 89th prefix short of the full text must fail, with an error line no later than the
  // prefix's last line.
  for (std::size_t cut = 0; cut + 1 < en.size(); cut += 89) {
    const std::string_view part(en.data(), cut);
    auto got = read_strings(part);
    ASSERT_FALSE(got.has_value()) << cut;
    EXPECT_LE(got.error().line, lines_of(part));
  }
  // Characters that break JSON structure, plus a NUL and a newline.
  const char noise[] = {'{', '}', '[', ']', ',', ':', '"', '\\', 'x', '\0', '\n', '-', '5'};
  // A fixed seed makes the 400 rounds the same on every run, so a failure can be reproduced.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 400; ++round) {
    std::string damaged = en;
    // Linear congruential step; different shifts of the seed choose the position and the noise
    // character.
    seed = seed * 1103515245u + 12345u;
    const std::size_t at = (seed >> 8) % damaged.size();
    damaged[at] = noise[(seed >> 3) % sizeof noise];
    auto got = read_strings(damaged);
    // A change can leave the set valid, such as an x inside a string, so only failures are
    // checked.
    if (!got) {
      EXPECT_LE(got.error().line, lines_of(damaged));
    }
  }
}

}  // namespace
}  // namespace viewer::i18n

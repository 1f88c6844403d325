/*
 * Tests the settings file helpers: strict JSON parsing, compact and pretty output, reading a named
 * file from the state folder, replacing a file all or nothing, and logging a failed save as an
 * event. The fixture tests run in the temporary state folder from state_env, emptied before and
 * after each test.
 */
#include "kivo_shell/settings_file.h"

#include <fstream>

#include <gtest/gtest.h>

#include "replace_file.h"
#include "state_env.h"

namespace kivo_shell {
namespace {

using testing::mode_of;
using testing::read_file;
using testing::read_lines;
using testing::state_root;

TEST(ParseStrict, TakesOneValueWithOnlyJsonWhiteSpaceAround) {
  struct Case {
    std::string text;
    bool ok;
  };
  // Only space, tab, CR and LF may surround the single value. Nesting is accepted to depth 128 and
  // refused at 129, and a byte order mark or ill-formed UTF-8 anywhere makes parsing fail.
  const Case cases[] = {
      {R"({"lang": "vi"})", true},
      {" \t\r\n{} \t\r\n", true},
      {"[1, -2, 3.5, true, null, \"x\"]", true},
      {"", false},
      {"   ", false},
      {"\xEF\xBB\xBF{}", false},         // byte order mark
      {"{} x", false},                   // text after the value
      {"{}\f", false},                   // form feed is not JSON white space
      {"{\"a\": 1,}", false},            // syntax error
      {"{\"a\": \"\xC3\x28\"}", false},  // ill-formed UTF-8
      {"{\"a\": 1} \xFF", false},
      {std::string(128, '[') + std::string(128, ']'), true},
      {std::string(129, '[') + std::string(129, ']'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(settings_file::parse_strict(c.text).has_value(), c.ok);
  }
}

TEST(ParseStrict, KeepsFieldsInFileOrderDuplicatesIncluded) {
  // The last field is the largest 64-bit unsigned value, which must come through without loss.
  const auto v = settings_file::parse_strict(R"({"b": 1, "a": {"x": [true]}, "b": 18446744073709551615})");
  ASSERT_TRUE(v);
  // Compact output sorts keys and shows one "b" with the later value, while the parsed object
  // keeps all three fields in file order.
  EXPECT_EQ(to_compact_json(*v), R"({"a":{"x":[true]},"b":18446744073709551615})");
  const auto& fields = std::get<JsonValue::Object>(v->storage());
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].key, "b");
  EXPECT_EQ(fields[2].key, "b");
}

TEST(PrettyJson, OneMemberALineTwoSpacesALevel) {
  const JsonValue v = JsonValue::object({{"a", JsonValue()},
                                         {"list", JsonValue::Array{}},
                                         {"r", JsonValue::Array{JsonValue::object({{"p", "x\"y"}}), 2}}});
  // An empty array stays on one line as "[]", and a quote inside a string is escaped.
  EXPECT_EQ(to_pretty_json(v),
            "{\n  \"a\": null,\n  \"list\": [],\n  \"r\": [\n    {\n      \"p\": \"x\\\"y\"\n    },\n    2\n  ]\n}");
}

class SettingsFile : public testing::StateTest {};

TEST_F(SettingsFile, ReadsTheFileOfTheStateFolder) {
  // A missing file yields no value.
  EXPECT_FALSE(settings_file::read_json("ui.json"));
  EXPECT_TRUE(std::filesystem::is_directory(state_root()));  // reading makes the folder
  EXPECT_FALSE(std::filesystem::exists(state_root() / "ui.json"));
  std::ofstream(state_root() / "ui.json") << R"({"lang": "en"})";
  const auto v = settings_file::read_json("ui.json");
  ASSERT_TRUE(v);
  EXPECT_EQ(to_compact_json(*v), R"({"lang":"en"})");
}

TEST_F(SettingsFile, ReplacingIsAllOrNothing) {
  ASSERT_TRUE(state_dir::ensure());
  const auto file = state_root() / "ui.json";
  // write_replacing reports failure by a true result; the new file gets mode 0600.
  ASSERT_FALSE(settings_file::write_replacing(file, "{\"old\": true}"));
  EXPECT_EQ(mode_of(file), 0600);

  // A write that fails half way leaves the old file and no stray temporary.
  const detail::WriteFn half = [](int fd, std::string_view bytes) {
    (void)::write(fd, bytes.data(), bytes.size() / 2);
    return std::make_error_code(std::errc::no_space_on_device);
  };
  EXPECT_EQ(detail::write_replacing_with(file, "{\"new\": true, \"more\": 1}", half),
            std::make_error_code(std::errc::no_space_on_device));
  EXPECT_EQ(read_file(file), "{\"old\": true}");
  std::size_t entries = 0;
  // Only ui.json should remain, so the temporary file written beside it must have been removed.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(state_root())) ++entries;
  EXPECT_EQ(entries, 1u);

  ASSERT_FALSE(settings_file::write_replacing(file, "{\"new\": true}"));
  EXPECT_EQ(read_file(file), "{\"new\": true}");
}

TEST_F(SettingsFile, SaveFailureIsLogged) {
  // The message is stored as given under "err", with keys sorted so "ts" comes last.
  settings_file::save_failed("khong xac dinh duoc $HOME");
  const auto lines = read_lines(state_root() / "events.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with(R"({"err":"khong xac dinh duoc $HOME","ev":"settings_save_failed","ts":)"))
      << lines[0];
}

}  // namespace
}  // namespace kivo_shell

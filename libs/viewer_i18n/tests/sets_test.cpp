// The two embedded text sets: they read, hold the same keys and placeholders, and
// the current language chooses between them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "set_edit.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/read.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// Collects each (name, text) pair in the order for_each_text visits them. The tests below compare
// both languages index by index, so they rely on that order being the same.
Texts texts_of(const Strings& s) {
  Texts out;
  for_each_text(s, [&](std::string_view name, const std::string& text) { out.emplace_back(name, text); });
  return out;
}

// The placeholder names of a text, in order of appearance.
std::vector<std::string> placeholders(std::string_view text) {
  std::vector<std::string> out;
  // The search goes from each '{' to the next '}'. For example, "Replaced {n}/{total}" yields n,
  // then total. An unclosed '{' ends the scan, and setting at to close makes the next search start
  // past that brace.
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    const std::size_t close = text.find('}', at + 1);
    if (close == std::string_view::npos) break;
    out.emplace_back(text.substr(at + 1, close - at - 1));
    at = close;
  }
  return out;
}

TEST(Sets, BothEmbeddedSetsReadAndCheckPasses) {
  ASSERT_TRUE(strings::check()) << strings::check().error();
  // Pinning the count makes a key added to or dropped from either set fail here, even when check()
  // passes.
  EXPECT_EQ(texts_of(strings::get(Lang::Vi)).size(), 519u);
  EXPECT_EQ(texts_of(strings::get(Lang::En)).size(), 519u);
}

TEST(Sets, SameKeysAndPlaceholdersInBothLanguages) {
  const Texts vi = texts_of(strings::get(Lang::Vi));
  const Texts en = texts_of(strings::get(Lang::En));
  ASSERT_EQ(vi.size(), en.size());
  for (std::size_t i = 0; i < vi.size(); ++i) {
    SCOPED_TRACE(vi[i].first);
    EXPECT_EQ(vi[i].first, en[i].first);
    // The placeholder lists are sorted before comparing, so a translation may reorder its
    // placeholders to suit its word order. A duplicate still counts, so each name must appear the
    // same number of times in both languages.
    std::vector<std::string> a = placeholders(vi[i].second), b = placeholders(en[i].second);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
}

// Every placeholder is one that the code fills; filled with its names, no text
// keeps a brace (the tab leaders and the like hold none).
TEST(Sets, EveryTextFillsWithoutLeftoverPlaceholders) {
  const std::set<std::string> known = {"n",        "total",      "name",    "detail", "zoom",  "words", "paragraphs",
                                       "selected", "keys",       "version", "day",    "month", "year",  "app",
                                       "mark",     "page_label", "sheet",   "time",   "max",   "rows",  "cols",
                                       "row",      "col",        "pages",   "base",   "step",  "hex",   "path",
                                       "cm",       "w",          "h",       "label",  "info",  "value"};
  for (Lang lang : {Lang::Vi, Lang::En}) {
    for (const auto& [name, text] : texts_of(strings::get(lang))) {
      SCOPED_TRACE(name);
      // Each placeholder found is given the value "X"; a name that appears twice gives two pairs.
      std::vector<std::pair<std::string, std::string>> values;
      for (const std::string& p : placeholders(text)) {
        EXPECT_TRUE(known.contains(p)) << "unknown placeholder {" << p << "}";
        values.emplace_back(p, "X");
      }
      std::vector<format::Pair> pairs(values.begin(), values.end());
      const std::string filled = format::fill(text, pairs);
      // No brace may survive filling. This shows fill replaced each placeholder, and that no text
      // holds a literal brace outside one.
      EXPECT_EQ(filled.find('{'), std::string::npos) << filled;
      EXPECT_EQ(filled.find('}'), std::string::npos) << filled;
    }
  }
}

TEST(Sets, KeyOrderInTheFileDoesNotMatter) {
  // The ui section with its keys reversed reads to the same record.
  const std::string en = set_edit::english();
  const std::string ui = set_edit::section(en, "ui");
  std::vector<std::string> lines;
  // Line collection starts after the opening "{". The closing "  }" has no line break after it, so
  // it is never collected. The rebuild assumes one member per line, as the set files are written.
  std::size_t at = ui.find('\n') + 1;
  while (true) {
    const std::size_t end = ui.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = ui.substr(at, end - at);
    // Trailing commas are stripped so they can be put back for the new order.
    if (!line.empty() && line.back() == ',') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  std::string reversed = "{";
  // Counting i down from size-1 to 0 reverses the lines. Every line but the new last one (i == 0)
  // gets a comma back.
  for (std::size_t i = lines.size(); i-- > 0;) reversed += "\n" + lines[i] + (i ? "," : "");
  reversed += "\n  }";
  auto a = read_strings(en);
  auto b = read_strings(set_edit::replace_section(en, "ui", reversed));
  // Only b's error is printed; a failure of a alone shows an empty message.
  ASSERT_TRUE(a && b) << (b ? "" : b.error().display_text());
  // The texts are compared in visiting order, so equality means the read record does not depend on
  // the order of keys in the file.
  EXPECT_EQ(texts_of(*a), texts_of(*b));
}

TEST(Sets, CurrentLanguageChoosesTheSet) {
  // The current language is global, so it is saved here and put back at the end to leave later
  // tests as they found it.
  const Lang before = current_lang();
  set_current_lang(Lang::En);
  EXPECT_EQ(strings::current().ui.ok, "OK");
  // current() returns the very object get() holds, not a copy of it.
  EXPECT_EQ(&strings::current(), &strings::get(Lang::En));
  set_current_lang(Lang::Vi);
  EXPECT_EQ(strings::current().ui.ok, "Đồng ý");
  // Any value other than English reads Vietnamese.
  EXPECT_EQ(&strings::get(static_cast<Lang>(7)), &strings::get(Lang::Vi));
  set_current_lang(before);
}

TEST(Sets, PluralRule) {
  const Plural& en = strings::get(Lang::En).time.minutes_ago;
  const Plural& vi = strings::get(Lang::Vi).time.minutes_ago;
  // English takes "one" only for 1; both 0 and 2 take "other".
  EXPECT_EQ(pick(en, Lang::En, 1), "{n} minute ago");
  EXPECT_EQ(pick(en, Lang::En, 0), "{n} minutes ago");
  EXPECT_EQ(pick(en, Lang::En, 2), "{n} minutes ago");
  EXPECT_EQ(pick(vi, Lang::Vi, 1), "{n} phút trước");
  // Vietnamese always picks "other", even for 1; this is checked by address, not just by text.
  EXPECT_EQ(&pick(vi, Lang::Vi, 1), &vi.other);
}

TEST(Sets, TextsAsTheirOwnersGiveThem) {
  const Strings& en = strings::get(Lang::En);
  const Strings& vi = strings::get(Lang::Vi);
  // Ellipses are one character, shortcuts are written Ctrl.
  EXPECT_EQ(en.menu.file_open, "Open…");
  EXPECT_EQ(vi.menu.edit_find, "Tìm & thay thế…");
  EXPECT_EQ(en.color.more, "More colours…");
  EXPECT_EQ(en.file.open_hint, "or press Ctrl+O to choose a file.");
  EXPECT_EQ(vi.file.open_failed_hint, "Kéo-thả file .docx khác vào cửa sổ, hoặc Ctrl+O để chọn.");
  EXPECT_EQ(en.find.replaced, "Replaced {n}/{total} — one Ctrl+Z undoes all");
  // Every text in both languages is checked, so no macOS-style shortcut can slip in anywhere.
  for (Lang lang : {Lang::Vi, Lang::En})
    for (const auto& [name, text] : texts_of(strings::get(lang)))
      EXPECT_EQ(text.find("Cmd+"), std::string::npos) << name;
  // Escaped quotation marks survive.
  EXPECT_EQ(en.home.confirm_delete_recent_body, "\"{name}\" will be moved to the Trash.");
  // Texts the same in both sets, and only there.
  EXPECT_EQ(en.update.about_copyright, vi.update.about_copyright);
  EXPECT_EQ(en.tabs_dialog.leader_dot, "......");
  // Vietnamese plural forms are written the same in both slots.
  EXPECT_EQ(vi.tabs_dialog.more_rows.one, vi.tabs_dialog.more_rows.other);
  EXPECT_EQ(en.prefs.vietnamese, "Tiếng Việt");
  EXPECT_EQ(vi.prefs.english, "English");
  EXPECT_NE(en.home.nav_new, vi.home.nav_new);
  EXPECT_EQ(en.home.nav_new, en.home.new_section);
  EXPECT_EQ(en.menu.mac_hide_app, "Hide {name}");
  EXPECT_EQ(vi.sheet.num_datetime_example, "29/08/2026 15:59");
  EXPECT_EQ(en.cmd.table.size_label, "{rows} × {cols}");
  // Workbook failures have workbook texts.
  EXPECT_EQ(en.err.zip_broken_sheet.find(".docx"), std::string::npos);
  EXPECT_EQ(vi.err.xml_invalid_sheet.find(".docx"), std::string::npos);
}

TEST(Sets, ABrokenSetStopsTheProgramOnlyThroughItsLanguage) {
  // get() stops with the message of load(); the embedded sets never do, so the
  // stop is shown through load() on a broken copy.
  const std::string broken = set_edit::drop_key(set_edit::english(), "color", "white");
  // With color.white removed from a copy of the English set, load fails. Its message begins with
  // the file path and the reader's missing-field error.
  auto loaded = strings::load(Lang::En, broken);
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().starts_with("assets/i18n/en.json sai cấu trúc: Error(\"missing field `white`\""));
  // The untouched Vietnamese set loads, so the failure above comes only from the edited English
  // copy.
  EXPECT_TRUE(strings::load(Lang::Vi, set_edit::vietnamese()));
}

}  // namespace
}  // namespace viewer::i18n

// The document tool: its arguments, its output lines and its failures.
#include "doc_tool.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "kivo_test_corpus.h"
#include "relayout.h"
#include "startup.h"

namespace viewer::cli {
namespace {

namespace fs = std::filesystem;

// Later occurrences are never examined, and a value is taken even when it looks like an option.
TEST(DocToolArgs, OptionValueTakesTheFirstOccurrence) {
  const std::vector<std::string> args{"--png", "a.png", "--page", "--png", "b.png", "--file"};
  EXPECT_EQ(option_value(args, "--png"), "a.png");
  EXPECT_EQ(option_value(args, "--page"), "--png");  // taken unchanged, even with a hyphen
  EXPECT_EQ(option_value(args, "--file"), std::nullopt);  // last argument
  EXPECT_EQ(option_value(args, "--dpi"), std::nullopt);
}

TEST(DocToolArgs, CountsAndNumbers) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> want;
  };
  // The last two cases bracket UINT64_MAX; one more than it overflows and is refused.
  const Case counts[] = {{"0", 0},        {"+7", 7},         {"12", 12},           {"", std::nullopt},
                         {"+", std::nullopt}, {"-1", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt},
                         {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", std::nullopt}};
  for (const Case& c : counts) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_count(c.text), c.want);
  }
  // A leading space is refused even though strtof itself would skip it.
  EXPECT_EQ(parse_f32("96"), 96.0f);
  EXPECT_EQ(parse_f32("72.5"), 72.5f);
  EXPECT_EQ(parse_f32("abc"), std::nullopt);
  EXPECT_EQ(parse_f32(" 96"), std::nullopt);
}

TEST(DocToolArgs, DurationNotation) {
  using std::chrono::nanoseconds;
  struct Case {
    std::int64_t ns;
    std::optional<int> digits;
    std::string_view want;
  };
  // 12345678 ns falls in ms. 1050 ns at one digit rounds 10.5 tenths up to "1.1µs". 0 ns stays in
  // ns with no fraction.
  const Case cases[] = {
      {12345678, std::nullopt, "12.345678ms"}, {1500000000, std::nullopt, "1.5s"}, {350000, std::nullopt, "350µs"},
      {999, std::nullopt, "999ns"},           {12345678, 1, "12.3ms"},             {350000, 1, "350.0µs"},
      {2000000000, std::nullopt, "2s"},       {0, 1, "0ns"},                       {1050, 1, "1.1µs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ns);
    EXPECT_EQ(duration_text(nanoseconds(c.ns), c.digits), c.want);
  }
}

TEST(Startup, LanguageSources) {
  using kivo_ui::lang::Lang;
  struct Case {
    std::optional<std::string_view> env, settings, locale;
    Lang want;
  };
  // Env "EN " is expected to win over a Vietnamese locale. Unknown env "de" falls to settings
  // "vi". A blank locale means Vietnamese, and the one-letter "C" means English.
  const Case cases[] = {
      {"EN ", std::nullopt, "vi-VN", Lang::En},  {"de", "vi", "en-US", Lang::Vi},
      {std::nullopt, std::nullopt, "en-GB", Lang::En}, {std::nullopt, std::nullopt, "vi-VN", Lang::Vi},
      {std::nullopt, std::nullopt, std::nullopt, Lang::Vi}, {std::nullopt, std::nullopt, "VI_vn", Lang::Vi},
      {std::nullopt, std::nullopt, "fr", Lang::En},  {std::nullopt, std::nullopt, "C", Lang::En},
      {std::nullopt, std::nullopt, "  ", Lang::Vi},  {"vi-VN", std::nullopt, "en", Lang::En},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale ? std::string(*c.locale) : "none");
    EXPECT_EQ(viewer::pick_language(c.env, c.settings, c.locale), c.want);
  }
}

struct ToolRun {
  int code = 0;
  std::string out, err;
};

// Calls viewer::run, so every tool test also passes through the start-up dispatch. Both output
// streams are captured.
ToolRun run_tool(std::vector<std::string> args) {
  std::ostringstream out, err;
  ToolRun r;
  r.code = viewer::run(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Counts newline characters, which equals the number of complete lines.
std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

// Skips the test when the corpus file is absent. The do-while wrapper makes the macro a single
// statement.
#define KIVO_NEED_DOC(path) \
  do {                       \
    if (!fs::exists(path)) GTEST_SKIP() << "no corpus"; \
  } while (0)

fs::path out_dir() {
  fs::path d = KIVO_TEST_OUT_DIR;
  fs::create_directories(d);
  return d;
}

// Reads width and height from the IHDR chunk. The 8-byte signature plus 4-byte length and 4-byte
// type put them big-endian at bytes 16 and 20.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  auto be = [&](int o) { return std::uint32_t(h[o]) << 24 | std::uint32_t(h[o + 1]) << 16 | h[o + 2] << 8 | h[o + 3]; };
  return {be(16), be(20)};
}

// With --png present, both a missing and a trailing --file give exactly the usage line and code 1.
TEST(DocTool, MissingFileValueGivesTheUsageLine) {
  for (const auto& args : {std::vector<std::string>{"--png", "out.png"}, {"--png", "out.png", "--file"}}) {
    const ToolRun r = run_tool(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(viewer::kDocToolUsage) + "\n");
  }
}

// The old PNG is removed first, so only the failed run decides whether the file exists afterwards.
TEST(DocTool, MissingDocumentGivesOneLineAndWritesNothing) {
  const fs::path png = out_dir() / "missing.png";
  fs::remove(png);
  const ToolRun r = run_tool({"--png", png.string(), "--file", (out_dir() / "no-such.docx").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(lines(r.err), 1u) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(fs::exists(png));
}

// A plain text file is not a zip archive, so loading fails with a single error line.
TEST(DocTool, NotADocumentGivesOneLine) {
  const fs::path bad = out_dir() / "not-a-zip.docx";
  std::ofstream(bad) << "plain text";
  const fs::path png = out_dir() / "bad.png";
  fs::remove(png);
  const ToolRun r = run_tool({"--png", png.string(), "--file", bad.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(lines(r.err), 1u) << r.err;
  EXPECT_FALSE(fs::exists(png));
}

TEST(DocTool, UnwritableOutputGivesThePngLine) {
  const fs::path doc = kivo_test::corpus_dir() / "docx/mammoth/single-paragraph.docx";
  KIVO_NEED_DOC(doc);
  const ToolRun r = run_tool({"--png", (out_dir() / "no-dir" / "x.png").string(), "--file", doc.string()});
  EXPECT_EQ(r.code, 1);
  // The png error follows the layout line, hence the leading newline in the search.
  EXPECT_TRUE(r.err.find("\npng: ") != std::string::npos) << r.err;
}

TEST(DocTool, A4PageAtTheDefaultDpi) {
  const fs::path doc = kivo_test::corpus_dir() / "docx/mammoth/single-paragraph.docx";
  KIVO_NEED_DOC(doc);
  const fs::path png = out_dir() / "a4.png";
  // --page 0 means page 1, and "wide" does not parse, so 144 dpi applies. A4 at 0.1 pixel per unit
  // gives 1191×1684.
  const ToolRun r = run_tool({"--png", png.string(), "--file", doc.string(), "--page", "0", "--dpi", "wide"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "trang 1/1 → " + png.string() + "\n");
  EXPECT_TRUE(r.err.starts_with("layout: 1 trang trong ")) << r.err;
  EXPECT_EQ(png_size(png), std::make_pair(1191u, 1684u));
  // Beyond the last page: the last one, at 72 dpi.
  const ToolRun r2 = run_tool({"--png", png.string(), "--file", doc.string(), "--page", "9", "--dpi", "72"});
  ASSERT_EQ(r2.code, 0) << r2.err;
  EXPECT_EQ(r2.out, "trang 1/1 → " + png.string() + "\n");
  // At 72 dpi the scale is 0.05, which gives 596×842.
  EXPECT_EQ(png_size(png), std::make_pair(596u, 842u));
}

TEST(DocTool, NoFontFolderStillGivesThePage) {
  const fs::path doc = kivo_test::corpus_dir() / "docx/python-docx/test.docx";
  KIVO_NEED_DOC(doc);
  const fs::path empty = out_dir() / "no-fonts";
  fs::create_directories(empty);
  // KIVO_FONT_DIRS is process-wide, so it is saved and then restored or unset afterwards to leave
  // the other tests unaffected.
  const char* before = std::getenv("KIVO_FONT_DIRS");
  const std::string saved = before ? before : "";
  ::setenv("KIVO_FONT_DIRS", empty.c_str(), 1);
  const fs::path png = out_dir() / "no-fonts.png";
  const ToolRun r = run_tool({"--png", png.string(), "--file", doc.string()});
  if (before) ::setenv("KIVO_FONT_DIRS", saved.c_str(), 1);
  else ::unsetenv("KIVO_FONT_DIRS");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(png));
}

TEST(DocTool, TypingDemonstration) {
  const fs::path doc = kivo_test::corpus_dir() / "docx/mammoth/single-paragraph.docx";
  KIVO_NEED_DOC(doc);
  const fs::path png = out_dir() / "typed.png";
  // --type-para 40 in a one-paragraph document is clamped to paragraph 0.
  const ToolRun r = run_tool({"--png", png.string(), "--file", doc.string(), "--type", "Xin chào ", "--type-para", "40"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.err.starts_with("type-demo: chèn vào đoạn 0 → true\n")) << r.err;
  // insert_text refuses an empty text, yet the tool still renders and exits with 0.
  const ToolRun empty = run_tool({"--png", png.string(), "--file", doc.string(), "--type", ""});
  ASSERT_EQ(empty.code, 0) << empty.err;
  EXPECT_TRUE(empty.err.starts_with("type-demo: chèn vào đoạn 0 → false\n")) << empty.err;
}

TEST(DocTool, TypingBenchmark) {
  const fs::path doc = kivo_test::corpus_dir() / "docx/python-docx/test.docx";
  KIVO_NEED_DOC(doc);
  const fs::path png = out_dir() / "bench.png";
  fs::remove(png);
  const ToolRun r = run_tool({"--png", png.string(), "--file", doc.string(), "--bench-type", "50"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("bench-type: n=50 pages=")) << r.out;
  // With the incremental layout built in, every key should relay out incrementally; without it,
  // none does.
  EXPECT_TRUE(r.err.find(relayout::kIncremental ? "· incremental 50/50\n" : "· incremental 0/50\n") !=
              std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(png));  // the benchmark renders nothing
  // n=0 still runs one key, so the report says n=1.
  const ToolRun one = run_tool({"--png", png.string(), "--file", doc.string(), "--bench-type", "0"});
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_TRUE(one.out.starts_with("bench-type: n=1 ")) << one.out;
  // Not a number: no benchmark, the page is rendered.
  const ToolRun none = run_tool({"--png", png.string(), "--file", doc.string(), "--bench-type", "many"});
  ASSERT_EQ(none.code, 0) << none.err;
  EXPECT_TRUE(none.out.starts_with("trang 1/")) << none.out;
}

}  // namespace
}  // namespace viewer::cli

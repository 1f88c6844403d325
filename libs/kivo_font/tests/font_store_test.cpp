/*
 * Checks how the font store scans system font directories and resolves faces: which files a scan
 * takes, family lookup with style fallback and substitution, PostScript names, rejected embedded
 * bytes, faces that fail to load, lazy reading of pending files, and the font directory
 * environment variable. Most tests use a fixture that skips unless all three system font
 * directories exist. Some tests copy or rewrite real fonts into a fresh temporary directory, so
 * that the store sees exactly the faces and defects a case needs. The faces used are
 * metric-compatible families, so lookups of common office font names have a known answer.
 */
#include "kivo_font/font_store.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "kivo_font/embedded.h"

namespace kivo_font {
namespace {

namespace fs = std::filesystem;

// The fixture skips unless all three directories exist; the tests read real faces from them.
const fs::path kLiberation = "/usr/share/fonts/truetype/liberation2";
const fs::path kCrosextra = "/usr/share/fonts/truetype/crosextra";
const fs::path kDejavu = "/usr/share/fonts/truetype/dejavu";

std::vector<std::uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The same bytes with the head table's unitsPerEm set to 0.
std::vector<std::uint8_t> with_zero_em(std::vector<std::uint8_t> bytes) {
  // numTables is the big-endian u16 at byte 4 of the sfnt header, and the 16-byte table records
  // start at byte 12. For example, record i = 2 starts at byte 44; its bytes 0–3 are the tag and
  // bytes 8–11 are the table's offset. unitsPerEm is the u16 at byte 18 of head. The table
  // checksum is left as it was.
  const std::size_t tables = (bytes[4] << 8) | bytes[5];
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t rec = 12 + 16 * i;
    if (std::string_view(reinterpret_cast<const char*>(&bytes[rec]), 4) == "head") {
      const std::size_t off = (bytes[rec + 8] << 24) | (bytes[rec + 9] << 16) | (bytes[rec + 10] << 8) | bytes[rec + 11];
      bytes[off + 18] = 0;
      bytes[off + 19] = 0;
    }
  }
  return bytes;
}

class TempDir {
public:
  TempDir() {
    // Names combine the process id with a per-process counter, so two TempDirs in one run never
    // share a path.
    m_path = fs::temp_directory_path() / ("kivo-font-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++));
    fs::create_directories(m_path);
  }
  // Removes the whole tree, including any subdirectories a test created.
  ~TempDir() { fs::remove_all(m_path); }
  const fs::path& path() const { return m_path; }

private:
  static inline int s_next = 0;
  fs::path m_path;
};

class FontStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(kLiberation) || !fs::exists(kCrosextra) || !fs::exists(kDejavu))
      GTEST_SKIP() << "Debian fonts not installed (scripts/setup)";
  }
};

// The key is lowercased, including non-ASCII letters such as À and Ü, and drops spaces, hyphens
// and underscores. An empty name gives an empty key.
TEST(FontNorm, SpellingsShareOneKey) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Times New Roman", "timesnewroman"}, {"times-new_roman", "timesnewroman"}, {"TimesNewRoman", "timesnewroman"},
      {"ÀRIAL Ünicode", "àrialünicode"},    {"", ""},
  };
  for (auto [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(norm(in), want);
  }
}

// Every file holds the same valid face, so only the name decides whether it is taken. Extensions
// match without regard to case, subdirectories are searched, and ".ttf" with nothing before the
// dot is not taken. Five of the eight files count.
TEST_F(FontStoreTest, ScansOnlyFontExtensions) {
  TempDir dir;
  const auto bytes = read_bytes(kLiberation / "LiberationSerif-Regular.ttf");
  const std::pair<std::string_view, bool> cases[] = {
      {"a.ttf", true}, {"b.TTF", true}, {"c.otf", true}, {"d.ttc", true}, {"e.ttf.bak", false}, {".ttf", false},
      {"f.woff", false}, {"sub/g.ttf", true},
  };
  std::size_t want = 0;
  for (auto [name, taken] : cases) {
    fs::create_directories((dir.path() / name).parent_path());
    write_bytes(dir.path() / name, bytes);
    want += taken ? 1 : 0;
  }
  const fs::path dirs[] = {dir.path()};
  FontStore store = FontStore::scan(dirs);
  EXPECT_EQ(store.faces().size(), want);
  // Entries in path order: the first file claims the family key.
  EXPECT_EQ(store.faces().front().path.filename(), "a.ttf");
}

// An unknown family and each known office name map to a metric-compatible face, and
// substituted_for keeps the requested name. A real family is matched by its normalized key and has
// no mark. Courier New italic is still expected to be non-bold.
TEST_F(FontStoreTest, ResolvesFamiliesWithSubstitution) {
  const fs::path dirs[] = {kLiberation, kCrosextra, kDejavu};
  FontStore store = FontStore::scan(dirs);
  struct Case {
    std::string_view family;
    bool bold, italic;
    std::string_view want_family;
    std::optional<std::string_view> substituted_for;
    bool want_bold;
  };
  const Case cases[] = {
      {"liberation-SERIF", false, false, "Liberation Serif", std::nullopt, false},
      {"Liberation Sans", true, true, "Liberation Sans", std::nullopt, true},
      {"Times New Roman", false, false, "Liberation Serif", "Times New Roman", false},
      {"Arial", true, false, "Liberation Sans", "Arial", true},
      {"Helvetica", false, false, "Liberation Sans", "Helvetica", false},
      {"Courier New", false, true, "Liberation Mono", "Courier New", false},
      {"Calibri", false, false, "Carlito", "Calibri", false},
      {"Cambria", true, false, "Caladea", "Cambria", true},
      {"No Such Family", false, false, "Liberation Serif", "No Such Family", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    FaceRef face = store.resolve(c.family, c.bold, c.italic);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->info.family, c.want_family);
    EXPECT_EQ(face->substituted_for, c.substituted_for ? std::optional<std::string>(*c.substituted_for) : std::nullopt);
    EXPECT_EQ(face->info.bold, c.want_bold);
    EXPECT_GT(face->units_per_em, 0);
    EXPECT_GT(face->ascender, 0);
  }
  // The cached face keeps its first mark; another mark gets an uncached copy.
  FaceRef genuine = store.resolve("Liberation Serif", false, false);
  FaceRef again = store.resolve("No Such Family", false, false);
  EXPECT_FALSE(genuine->substituted_for);
  EXPECT_EQ(again->substituted_for, "No Such Family");
  EXPECT_EQ(genuine->font_bytes, again->font_bytes);
  EXPECT_EQ(store.resolve("Liberation Serif", false, false), genuine);
}

// Sans has only regular and bold and Mono only regular, so missing styles fall back within the
// family, never to another family. Bold italic lands on bold, and italic lands on regular.
TEST_F(FontStoreTest, MissingStylesFallBackWithinTheFamily) {
  TempDir dir;
  fs::copy_file(kLiberation / "LiberationSans-Regular.ttf", dir.path() / "a-regular.ttf");
  fs::copy_file(kLiberation / "LiberationSans-Bold.ttf", dir.path() / "b-bold.ttf");
  fs::copy_file(kLiberation / "LiberationMono-Regular.ttf", dir.path() / "c-mono.ttf");
  const fs::path dirs[] = {dir.path()};
  FontStore store = FontStore::scan(dirs);
  struct Case {
    std::string_view family;
    bool bold, italic, want_bold;
  };
  const Case cases[] = {
      {"Liberation Sans", true, true, true},   // bold italic prefers bold
      {"Liberation Sans", false, true, false},
      {"Liberation Mono", true, true, false},  // only a regular face
      {"Liberation Mono", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << " " << c.bold << c.italic);
    FaceRef face = store.resolve(c.family, c.bold, c.italic);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->info.family, c.family);
    EXPECT_EQ(face->info.bold, c.want_bold);
    EXPECT_FALSE(face->substituted_for);
  }
  // None of the default families is present: a miss resolves to nothing.
  EXPECT_FALSE(store.resolve("Nothing Like It", false, false));
}

// Known PostScript names match exactly. An unknown name is split into family and style words, so a
// trailing "MT" does not block the match. A name that leads nowhere still gets a substituted face.
TEST_F(FontStoreTest, PostScriptNames) {
  const fs::path dirs[] = {kLiberation, kDejavu};
  FontStore store = FontStore::scan(dirs);
  add_embedded_ui_faces(store);
  FaceRef bold = store.resolve_ps("LiberationSans-Bold");
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->info.ps_name, "LiberationSans-Bold");
  // Not a known name: family and style are read from the name itself.
  FaceRef spelled = store.resolve_ps("LiberationSerif-BoldItalicMT");
  ASSERT_TRUE(spelled);
  EXPECT_EQ(spelled->info.family, "Liberation Serif");
  EXPECT_TRUE(spelled->info.bold && spelled->info.italic);
  FaceRef unknown = store.resolve_ps("Nope-Bold");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->substituted_for, "Nope-Bold");
  // The rest needs the UI faces built in, which report the path "<embedded>".
  if (embedded_regular().empty()) GTEST_SKIP() << "built without the UI faces";
  FaceRef medium = store.resolve_ps("Inter18pt-Medium");
  ASSERT_TRUE(medium);
  EXPECT_EQ(medium->info.family, "Inter 18pt Medium");
  EXPECT_EQ(medium->info.path, "<embedded>");
  FaceRef regular = store.resolve("Inter 18pt", false, false);
  ASSERT_TRUE(regular);
  EXPECT_EQ(regular->info.ps_name, "Inter18pt-Regular");
}

// Neither 200 bytes of 0x41 nor a real face with unitsPerEm zeroed is accepted, and failed adds
// leave no entry.
TEST_F(FontStoreTest, EmbeddedBytesMustHoldAFace) {
  FontStore store;
  const std::vector<std::uint8_t> junk(200, 0x41);
  EXPECT_FALSE(store.add_embedded(junk));
  EXPECT_FALSE(store.add_embedded(with_zero_em(read_bytes(kLiberation / "LiberationSerif-Regular.ttf"))));
  EXPECT_TRUE(store.faces().empty());
}

// Liberation Sans fails to load because its unitsPerEm is zeroed. The Mono file is listed by the
// scan and then deleted. Both requests therefore end on the one loadable face, marked as
// substituted.
TEST_F(FontStoreTest, UnloadableFacesFallBackToADefaultFamily) {
  TempDir dir;
  write_bytes(dir.path() / "a-zero-em.ttf", with_zero_em(read_bytes(kLiberation / "LiberationSans-Regular.ttf")));
  fs::copy_file(kLiberation / "LiberationMono-Regular.ttf", dir.path() / "b-gone.ttf");
  fs::copy_file(kDejavu / "DejaVuSerif.ttf", dir.path() / "c-serif.ttf");
  const fs::path dirs[] = {dir.path()};
  FontStore store = FontStore::scan(dirs);
  fs::remove(dir.path() / "b-gone.ttf");
  for (std::string_view family : {"Liberation Sans", "Liberation Mono"}) {
    SCOPED_TRACE(family);
    FaceRef face = store.resolve(family, false, false);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->info.family, "DejaVu Serif");
    EXPECT_EQ(face->substituted_for, std::string(family));
  }
  EXPECT_EQ(store.resolve_ps("LiberationMono")->info.family, "DejaVu Serif");
}

// The directory is listed at scan time, while the separate file path stays pending until a lookup
// misses. The miss reads it and adds exactly one entry.
TEST_F(FontStoreTest, PendingFilesAreReadAtTheFirstMiss) {
  const fs::path paths[] = {kDejavu, kLiberation / "LiberationSerif-Regular.ttf"};
  FontStore store = FontStore::scan(paths);
  const std::size_t listed = store.faces().size();
  FaceRef face = store.resolve("Liberation Serif", false, false);
  ASSERT_TRUE(face);
  EXPECT_FALSE(face->substituted_for);
  EXPECT_EQ(store.faces().size(), listed + 1);
}

// Entries are split at colons and empty entries dropped. A value that is not valid UTF-8 is
// treated as unset, so the defaults apply. The previous value is restored afterwards.
TEST(FontDirs, EnvironmentOverridesAndInvalidUtf8IsUnset) {
  const char* old = std::getenv("KIVO_FONT_DIRS");
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("KIVO_FONT_DIRS", "/a:/b::/c", 1);
  EXPECT_EQ(default_font_dirs(), (std::vector<fs::path>{"/a", "/b", "/c"}));
  ::setenv("KIVO_FONT_DIRS", "/a\xff", 1);
  auto dirs = default_font_dirs();
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs.front(), "/usr/share/fonts");
  if (saved) ::setenv("KIVO_FONT_DIRS", saved->c_str(), 1);
  else ::unsetenv("KIVO_FONT_DIRS");
}

}  // namespace
}  // namespace kivo_font

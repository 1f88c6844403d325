/*
 * Tests scan() on hand-built parts by comparing its offsets with offsets found by searching the
 * same string, and tests choose() on both built and scanned blocks. Parts are assembled around
 * kMcDecl so the root binds mc to the markup-compatibility URI. understood() plays the consumer:
 * it holds kWps but not kW14, and that split drives the Choice-versus-Fallback cases. The last
 * test scans truncated and byte-damaged variants of a valid part.
 */
#include "kivo_mce/mce.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <fmt/core.h>

namespace {

using kivo_mce::AltContentBlock;
using kivo_mce::ByteSpan;
using kivo_mce::Chosen;
using kivo_mce::MceErrc;
using kivo_mce::NamespaceSet;

constexpr std::string_view kWps = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
constexpr std::string_view kW14 = "http://schemas.microsoft.com/office/word/2010/wordml";

// The namespaces the WordprocessingML model understands.
const NamespaceSet& understood() {
  // Function-local static, built once and shared by every test that calls understood().
  static const NamespaceSet set = {
      "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
      "http://schemas.openxmlformats.org/drawingml/2006/main",
      "http://schemas.openxmlformats.org/drawingml/2006/picture",
      "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
      "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing",
      std::string(kWps),
      "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
  };
  return set;
}

const std::string kMcDecl = "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

std::vector<AltContentBlock> scan_ok(std::string_view part) {
  auto blocks = kivo_mce::scan(part);
  // A failed scan records a non-fatal failure with the error text and yields an empty list, so the
  // caller's following size assertion stops the test.
  EXPECT_TRUE(blocks.has_value()) << (blocks ? "" : blocks.error().display_text());
  return blocks ? *blocks : std::vector<AltContentBlock>{};
}

// Span of the element whose start tag begins at the n-th occurrence of `open`
// and ends after the first `close` that follows.
ByteSpan span_of(std::string_view s, std::string_view open, std::string_view close, int n = 0) {
  // Each repeat searches from one past the previous match, so n = 1 finds the second occurrence;
  // close is searched from that match, so "/>" ends a self-closed tag.
  std::size_t at = s.find(open);
  while (n-- > 0) at = s.find(open, at + 1);
  const std::size_t end = s.find(close, at) + close.size();
  return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end)};
}

TEST(MceScan, PartWithoutAlternateContentYieldsNoBlock) {
  // The empty part has no markup and still yields an empty list rather than an error.
  EXPECT_TRUE(scan_ok("<w:document xmlns:w=\"u\"><w:body/></w:document>").empty());
  EXPECT_TRUE(scan_ok("").empty());
}

TEST(MceScan, ConsecutiveBlocksHaveExactSpans) {
  // The second block has only a self-closed Fallback, so it must be listed with no branches and a
  // fallback span covering just that tag.
  const std::string part = "<r " + kMcDecl +
                           "><mc:AlternateContent><mc:Choice Requires=\"mc\"><x/></mc:Choice>"
                           "<mc:Fallback><y/></mc:Fallback></mc:AlternateContent> text "
                           "<mc:AlternateContent><mc:Fallback/></mc:AlternateContent></r>";
  const auto blocks = scan_ok(part);
  ASSERT_EQ(blocks.size(), 2u);
  const ByteSpan first = span_of(part, "<mc:AlternateContent>", "</mc:AlternateContent>", 0);
  const ByteSpan second = span_of(part, "<mc:AlternateContent>", "</mc:AlternateContent>", 1);
  EXPECT_EQ((ByteSpan{blocks[0].start, blocks[0].end}), first);
  EXPECT_EQ((ByteSpan{blocks[1].start, blocks[1].end}), second);
  ASSERT_EQ(blocks[0].branches.size(), 1u);
  EXPECT_EQ((ByteSpan{blocks[0].branches[0].start, blocks[0].branches[0].end}),
            span_of(part, "<mc:Choice", "</mc:Choice>"));
  EXPECT_EQ(blocks[0].fallback, span_of(part, "<mc:Fallback>", "</mc:Fallback>"));
  EXPECT_EQ(blocks[1].fallback, span_of(part, "<mc:Fallback/>", "/>"));
  EXPECT_TRUE(blocks[1].branches.empty());
}

TEST(MceScan, RequiresTokensMapToNamespacesInScope) {
  // Leading, trailing and tab separators vanish; w14 is declared on the Choice itself, "nope" is
  // looked up whole as a prefix, and x is never declared.
  const std::string part = "<r " + kMcDecl + " xmlns:wps=\"" + std::string(kWps) +
                           "\"><mc:AlternateContent><mc:Choice xmlns:w14=\"" + std::string(kW14) +
                           "\" Requires=\"  wps\tw14 nope x:y \"/></mc:AlternateContent></r>";
  const auto blocks = scan_ok(part);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].branches.size(), 1u);
  const auto& branch = blocks[0].branches[0];
  EXPECT_EQ(branch.requires_tokens, (std::vector<std::string>{"wps", "w14", "nope", "x:y"}));
  ASSERT_EQ(branch.namespaces.size(), 4u);
  EXPECT_EQ(branch.namespaces[0], std::string(kWps));
  EXPECT_EQ(branch.namespaces[1], std::string(kW14));  // declared on the Choice itself
  EXPECT_EQ(branch.namespaces[2], std::nullopt);
  EXPECT_EQ(branch.namespaces[3], std::nullopt);  // prefix x is unbound
  EXPECT_EQ((ByteSpan{branch.start, branch.end}), span_of(part, "<mc:Choice", "/>"));
}

TEST(MceScan, RequiresWithInvalidUtf8IsReplacedNotDropped) {
  const std::string part = "<r " + kMcDecl +
                           "><mc:AlternateContent><mc:Choice Requires=\"a\xFF b\xE2\x80\x83"
                           "c\"/></mc:AlternateContent></r>";  // U+2003 EM SPACE separates
  const auto blocks = scan_ok(part);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].branches.at(0).requires_tokens, (std::vector<std::string>{"a\xEF\xBF\xBD", "b", "c"}));
}

TEST(MceScan, StructureCases) {
  struct Case {
    const char* name;
    std::string inner;  // content of the root element, which declares mc
    std::size_t blocks;
    std::size_t branches;  // of the first block
    bool fallback;         // of the first block
  };
  // Cases that put a Choice or Fallback under another element (a, o:Choice, more) check that only
  // direct children of AlternateContent become branches.
  const Case cases[] = {
      {"self-closed AlternateContent is not listed", "<mc:AlternateContent/>", 0, 0, false},
      {"nested block belongs to its branch",
       "<mc:AlternateContent><mc:Choice Requires=\"mc\"><mc:AlternateContent><mc:Choice Requires=\"mc\"/>"
       "</mc:AlternateContent></mc:Choice></mc:AlternateContent>",
       1, 1, false},
      {"Choice after Fallback is still a branch",
       "<mc:AlternateContent><mc:Fallback/><mc:Choice Requires=\"mc\"/></mc:AlternateContent>", 1, 1, true},
      {"Choice two levels down is no branch",
       "<mc:AlternateContent><mc:Fallback><a><mc:Choice Requires=\"mc\"/></a></mc:Fallback>"
       "</mc:AlternateContent>",
       1, 0, true},
      {"Choice in another namespace is ignored but nests",
       "<mc:AlternateContent xmlns:o=\"urn:other\"><o:Choice><mc:Choice/></o:Choice><mc:Choice/>"
       "</mc:AlternateContent>",
       1, 1, false},
      {"unprefixed names under a default mc namespace",
       "<AlternateContent xmlns=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
       "<Choice Requires=\"mc\"/><Fallback/></AlternateContent>",
       1, 1, true},
      {"any prefix bound to the mc URI",
       "<m:AlternateContent xmlns:m=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
       "<m:Choice/></m:AlternateContent>",
       1, 1, false},
      {"mc bound to another URI is an ordinary element",
       "<mc:AlternateContent xmlns:mc=\"urn:not-mc\"><mc:Choice/></mc:AlternateContent>", 0, 0, false},
      {"unknown children are ignored",
       "<mc:AlternateContent><junk/><mc:Choice/>text<!-- c --><more><mc:Fallback/></more>"
       "</mc:AlternateContent>",
       1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each inner string is wrapped in a root declaring mc, so prefix mc resolves unless a case
    // rebinds it.
    const auto blocks = scan_ok("<r " + kMcDecl + ">" + c.inner + "</r>");
    ASSERT_EQ(blocks.size(), c.blocks);
    // Branch and fallback counts are checked only when a block was expected.
    if (c.blocks == 0) continue;
    EXPECT_EQ(blocks[0].branches.size(), c.branches);
    EXPECT_EQ(blocks[0].fallback.has_value(), c.fallback);
  }
}

TEST(MceScan, LastFallbackWins) {
  const std::string part =
      "<r " + kMcDecl + "><mc:AlternateContent><mc:Fallback>1</mc:Fallback><mc:Fallback>22</mc:Fallback>"
                        "</mc:AlternateContent></r>";
  const auto blocks = scan_ok(part);
  ASSERT_EQ(blocks.size(), 1u);
  // n = 1 selects the second Fallback, whose span must have replaced the first.
  EXPECT_EQ(blocks[0].fallback, span_of(part, "<mc:Fallback>", "</mc:Fallback>", 1));
}

TEST(MceScan, ByteOrderMarkShiftsEverySpan) {
  const std::string part = "<r " + kMcDecl + "><mc:AlternateContent><mc:Choice/><mc:Fallback/>"
                                             "</mc:AlternateContent></r>";
  const auto plain = scan_ok(part);
  // The same markup behind a byte-order mark: every offset must grow by exactly the mark's three
  // bytes.
  const auto marked = scan_ok("\xEF\xBB\xBF" + part);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].start, plain[0].start + 3);
  EXPECT_EQ(marked[0].end, plain[0].end + 3);
  EXPECT_EQ(marked[0].branches.at(0).start, plain[0].branches.at(0).start + 3);
  EXPECT_EQ(marked[0].branches.at(0).end, plain[0].branches.at(0).end + 3);
  EXPECT_EQ(marked[0].fallback->first, plain[0].fallback->first + 3);
  EXPECT_EQ(marked[0].fallback->second, plain[0].fallback->second + 3);
}

TEST(MceScan, UnclosedBlockReportsItsStart) {
  const std::string part = "<r " + kMcDecl + "><mc:AlternateContent><mc:Choice><x/>";
  const auto result = kivo_mce::scan(part);
  ASSERT_FALSE(result.has_value());
  // The error must point at the block's own start tag, not at the unclosed Choice or the end of
  // the part.
  const auto at = part.find("<mc:AlternateContent");
  EXPECT_EQ(result.error().code, MceErrc::Unclosed);
  EXPECT_EQ(result.error().at, at);
  EXPECT_EQ(result.error().display_text(), fmt::format("unclosed AlternateContent at {}", at));
}

TEST(MceScan, ReaderErrorsBecomeXmlErrors) {
  // Each input fails inside the reader; the checks are only that the code is Xml and that the
  // message starts with the same offset as `at`.
  const std::string cases[] = {
      "<r><a></r",                                                        // malformed markup
      "<r xmlns:xml=\"urn:not-xml\"/>",                                   // xml rebound
      "<r xmlns:xmlns=\"urn:x\"/>",                                       // xmlns bound
      "<r xmlns:p=\"http://www.w3.org/XML/1998/namespace\"/>",            // another prefix on the xml URI
      "<r>a & b</r>",                                                     // dangling ampersand
  };
  for (const std::string& part : cases) {
    SCOPED_TRACE(part);
    const auto result = kivo_mce::scan(part);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, MceErrc::Xml);
    EXPECT_TRUE(result.error().display_text().starts_with(fmt::format("xml error at {}: ", result.error().at)));
  }
}

TEST(MceScan, NamespaceDeclarationLimitPerTag) {
  auto tag_with = [](int decls) {
    std::string s = "<r";
    // Each iteration adds one distinct prefix declaration, so tag_with(256) sits exactly at the
    // limit and tag_with(257) is one over.
    for (int i = 0; i < decls; ++i) s += fmt::format(" xmlns:p{}=\"urn:{}\"", i, i);
    return s + "/>";
  };
  EXPECT_TRUE(kivo_mce::scan(tag_with(256)).has_value());
  const auto refused = kivo_mce::scan(tag_with(257));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, MceErrc::Xml);
  // Many "xmlns" substrings that are no declarations are fine.
  std::string values = "<r";
  // 300 values containing "xmlns" push the substring pre-count over 256, forcing the attribute
  // walk, which finds no declarations.
  for (int i = 0; i < 300; ++i) values += fmt::format(" a{}=\"xmlns\"", i);
  EXPECT_TRUE(kivo_mce::scan(values + "/>").has_value());
}

// A block with one Choice per entry of `requires` (each token list in its own
// Choice) and optionally a Fallback.
AltContentBlock make_block(std::vector<std::vector<std::optional<std::string>>> choices, bool fallback) {
  AltContentBlock block;
  for (auto& namespaces : choices) {
    kivo_mce::AltBranch branch;
    // choose() reads only namespaces; tokens are filled with "p" so both vectors have equal
    // length, as in scanned branches.
    branch.requires_tokens.assign(namespaces.size(), "p");
    branch.namespaces = std::move(namespaces);
    block.branches.push_back(std::move(branch));
  }
  // Only the presence of a fallback span matters to choose(), not its values.
  if (fallback) block.fallback = ByteSpan{1, 2};
  return block;
}

TEST(MceChoose, SelectionRule) {
  const std::string wps(kWps);
  const std::string wp14 = "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";
  const std::string w14(kW14);
  struct Case {
    const char* name;
    AltContentBlock block;
    Chosen expected;
  };
  // kWps and the 2010 wordprocessingDrawing URI are in understood() and kW14 is not, so any Choice
  // requiring kW14 falls through.
  const Case cases[] = {
      {"wps choice with fallback", make_block({{wps}}, true), Chosen::choice(0)},
      {"unknown namespace falls back", make_block({{w14}}, true), Chosen::fallback()},
      {"unknown namespace without fallback", make_block({{w14}}, false), Chosen::nothing()},
      {"two tokens both understood", make_block({{wps, wp14}}, true), Chosen::choice(0)},
      {"two tokens one not understood", make_block({{wps, w14}}, true), Chosen::fallback()},
      {"unbound prefix never qualifies, next one can", make_block({{std::nullopt}, {wps}}, false),
       Chosen::choice(1)},
      {"no Requires never qualifies", make_block({{}}, true), Chosen::fallback()},
      {"first qualifying choice wins", make_block({{w14}, {wps}, {wp14}}, false), Chosen::choice(1)},
      {"no branches", make_block({}, false), Chosen::nothing()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kivo_mce::choose(c.block, understood()), c.expected);
    // With an empty set no Choice may be picked, so the result depends only on whether the block
    // has a Fallback.
    const Chosen without_set = kivo_mce::choose(c.block, {});
    EXPECT_EQ(without_set, c.block.fallback ? Chosen::fallback() : Chosen::nothing());
  }
}

TEST(MceChoose, ScannedBlockEndToEnd) {
  // Binding wps to kWps makes the Choice qualify; binding it elsewhere makes the same Requires
  // token resolve to a URI outside understood().
  auto part_with = [](std::string_view wps_uri, bool fallback) {
    return "<w:r " + kMcDecl + " xmlns:wps=\"" + std::string(wps_uri) +
           "\"><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing/></mc:Choice>" +
           (fallback ? "<mc:Fallback><w:pict/></mc:Fallback>" : "") + "</mc:AlternateContent></w:r>";
  };
  struct Case {
    std::string part;
    Chosen expected;
  };
  // The last case's Requires holds only white space, which splits to no tokens, so the Choice
  // cannot qualify and the Fallback is chosen.
  const Case cases[] = {
      {part_with(kWps, true), Chosen::choice(0)},
      {part_with("urn:elsewhere", true), Chosen::fallback()},
      {part_with("urn:elsewhere", false), Chosen::nothing()},
      {"<r " + kMcDecl + "><mc:AlternateContent><mc:Choice Requires=\" \t\"/><mc:Fallback/>"
                         "</mc:AlternateContent></r>",
       Chosen::fallback()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const auto blocks = scan_ok(c.part);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(kivo_mce::choose(blocks[0], understood()), c.expected);
  }
}

TEST(MceScan, TruncatedAndFlippedInputNeverCrashes) {
  const std::string part = "\xEF\xBB\xBF<?xml version=\"1.0\"?><w:document " + kMcDecl +
                           " xmlns:w=\"u\" xmlns:wps=\"" + std::string(kWps) +
                           "\"><w:body><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:p>a&amp;b</w:p>"
                           "</mc:Choice><mc:Fallback><w:p/></mc:Fallback></mc:AlternateContent></w:body>"
                           "</w:document>";
  // The intact part must scan to one block, so every variant below starts from a valid input.
  ASSERT_EQ(scan_ok(part).size(), 1u);
  // Every prefix of the part, from empty to one byte short, is scanned and the result discarded;
  // the test passes as long as each call returns.
  for (std::size_t len = 0; len < part.size(); ++len) {
    (void)kivo_mce::scan(std::string_view(part).substr(0, len));
  }
  std::string damaged = part;
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    // Each position is overwritten in turn with each of six bytes that disturb markup or UTF-8.
    for (const char c : {'<', '>', '/', '"', '\0', '\xFF'}) {
      // The byte is restored after each scan, so every variant differs from the original part in
      // exactly one byte.
      const char saved = damaged[i];
      damaged[i] = c;
      (void)kivo_mce::scan(damaged);
      damaged[i] = saved;
    }
  }
}

}  // namespace

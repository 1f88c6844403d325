/*
 * Checks the clipboard front end against an in-memory backend. The cases cover the cut at
 * kMaxChars characters, which never splits a character, and a non-text clipboard reading as empty.
 * They also check that error texts start with "clipboard: ".
 */
#include "kivo_shell/clipboard.h"

#include <gtest/gtest.h>

namespace kivo_shell::clipboard {
namespace {

// A backend on which every call fails, to check how backend errors reach callers.
class FailingClipboard final : public Backend {
public:
  std::expected<std::optional<std::string>, std::string> get_text() override {
    return std::unexpected(std::string("occupied"));
  }
  std::expected<void, std::string> set_text(std::string_view) override {
    return std::unexpected(std::string("cannot own the selection"));
  }
};

class Clipboard : public ::testing::Test {
protected:
  // Each test starts on a fresh MemoryClipboard and leaves no backend behind.
  void SetUp() override { set_backend(&m_memory); }
  void TearDown() override { set_backend(nullptr); }
  MemoryClipboard m_memory;
};

TEST_F(Clipboard, CutAtFiveMillionCharactersOnACharacterBoundary) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t kept_bytes;
    bool cut;
  };
  const std::string ascii(kMaxChars, 'a');
  std::string vi;
  vi.reserve((kMaxChars + 1) * 3);
  // kMaxChars + 1 three-byte characters, one past the limit.
  for (std::size_t i = 0; i < kMaxChars + 1; ++i) vi.append("\xE1\xBA\xA1");
  // In the four-byte case, kMaxChars - 1 single bytes plus one four-byte character fill the limit
  // exactly, so the trailing x is cut and kMaxChars + 3 bytes remain.
  const Case cases[] = {
      {"empty", "", 0, false},
      {"exactly the limit", ascii, kMaxChars, false},
      {"one more", ascii + "b", kMaxChars, true},
      {"three-byte characters, one more", vi, kMaxChars * 3, true},
      {"four-byte character at the edge", ascii.substr(1) + "\xF0\x9F\x98\x80" + "x", kMaxChars + 3, true},
      {"far beyond the byte bound", std::string(20'001'025, 'z'), kMaxChars, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write(c.text));
    const auto got = read();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->cut, c.cut);
    EXPECT_EQ(got->text.size(), c.kept_bytes);
    // The kept text must be a prefix of what was written.
    EXPECT_TRUE(std::string_view(c.text).starts_with(got->text));
  }
}

TEST_F(Clipboard, NoTextIsEmptyNotAnError) {
  m_memory.set_non_text();
  EXPECT_EQ(read(), ReadText{});
}

TEST_F(Clipboard, FailuresCarryThePrefix) {
  // Invalid UTF-8 placed directly in the backend is reported on read.
  ASSERT_TRUE(m_memory.set_text("a\xFF"));
  EXPECT_EQ(read().error(), "clipboard: the text is not valid UTF-8");
  FailingClipboard failing;
  set_backend(&failing);
  EXPECT_EQ(read().error(), "clipboard: occupied");
  EXPECT_EQ(write("x").error(), "clipboard: cannot own the selection");
  // With no backend at all, reads and writes fail alike.
  set_backend(nullptr);
  EXPECT_EQ(read().error(), "clipboard: no clipboard available");
  EXPECT_EQ(write("x").error(), "clipboard: no clipboard available");
}

}  // namespace
}  // namespace kivo_shell::clipboard

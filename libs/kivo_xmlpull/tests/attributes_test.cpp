/*
 * Tests AttributeReader through a helper that turns each item into "key=value" or "!message". The
 * cases cover well-formed tags, malformed items after which reading goes on, the switchable
 * duplicate check, linear cost with many attributes, and termination on stray bytes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_xmlpull/pull.h"

namespace {

using kivo_xmlpull::AttributeReader;

/// Items as "key=value" or "!message".
std::vector<std::string> items(std::string_view tag, bool check_duplicates = false) {
  std::vector<std::string> out;
  AttributeReader r(tag, check_duplicates);
  // The guard turns a reader that never stops returning items into a test failure instead of a
  // hang.
  for (int guard = 0; guard < 1000; ++guard) {
    auto item = r.next();
    if (!item) return out;
    if (*item)
      out.push_back(std::string((*item)->key) + "=" + std::string((*item)->value));
    else
      out.push_back("!" + item->error().message);
  }
  ADD_FAILURE() << "attribute reader did not end";
  return out;
}

struct Case {
  const char* tag;
  std::vector<std::string> expected;
};

TEST(AttributeReader, ReadsWellFormedAttributes) {
  // In "x > y" the '>' stays in the value, because the constructor trims only the tag's final '>'.
  const Case cases[] = {
      {"<a>", {}},
      {"<a/>", {}},
      {"<w:p w:rsidR=\"00A1\" w:rsidRDefault='00B2'>", {"w:rsidR=00A1", "w:rsidRDefault=00B2"}},
      {"<a\n\tb = \"x > y\"\r\nc=''/>", {"b=x > y", "c="}},
      {"<a b=\"&amp;&nbsp;\" xmlns:w=\"urn:w\">", {"b=&amp;&nbsp;", "xmlns:w=urn:w"}},
      {"<a b=\"'\" c='\"'>", {"b='", "c=\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(items(c.tag), c.expected);
  }
}

TEST(AttributeReader, ReportsMalformedItemsAndGoesOn) {
  // In "<a b=\"1 c=\"2\">" the first quote pair gives b the value "1 c=", which leaves a key "2"
  // followed by a quote that has no match.
  const Case cases[] = {
      {"<a b c=\"1\">", {"!attribute b has no value", "c=1"}},
      {"<a b= >", {"!attribute b has no value"}},
      {"<a b=1 c=\"2\">", {"!attribute b has an unquoted value", "c=2"}},
      {"<a b=\"1 c=\"2\">", {"b=1 c=", "!attribute 2 has no value"}},
      {"<a b=\"1>", {"!attribute b has an unclosed quote"}},
      {"<a =\"1\" c=\"2\">", {"!attribute without a name", "c=2"}},
      {"<a \"x\" c=\"2\">", {"!attribute without a name", "c=2"}},
      {"<a b\"x\" c=\"2\">", {"!attribute b has no value", "c=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(items(c.tag), c.expected);
  }
}

TEST(AttributeReader, DuplicateTestIsSwitchable) {
  EXPECT_EQ(items("<a w:val=\"1\" w:val=\"2\">", false), (std::vector<std::string>{"w:val=1", "w:val=2"}));
  // With the check on, the repeat is reported as an error and reading goes on to x.
  EXPECT_EQ(items("<a w:val=\"1\" w:val=\"2\" x=\"3\">", true),
            (std::vector<std::string>{"w:val=1", "!duplicate attribute w:val", "x=3"}));
}

TEST(AttributeReader, ManyAttributesStayLinear) {
  // 50000 distinct attributes and a duplicate at the end: the duplicate test must
  // not go quadratic, and must still find the repeat.
  std::string tag = "<a";
  // 50000 keys pass the 16-key limit, so almost every duplicate test uses the hash set, and k7 is
  // found there at the end.
  for (int i = 0; i < 50000; ++i) tag += " k" + std::to_string(i) + "=\"v\"";
  tag += " k7=\"again\">";
  AttributeReader r(tag, true);
  int good = 0, bad = 0;
  while (auto item = r.next()) (*item ? good : bad)++;
  EXPECT_EQ(good, 50000);
  EXPECT_EQ(bad, 1);
}

TEST(AttributeReader, ToleratesArbitraryBytes) {
  const std::string_view inputs[] = {"", "<", ">", "/>", "<a", "=", "\"", "<a b=\"", "<a b='>", "x y=\"1\""};
  for (std::string_view in : inputs) {
    SCOPED_TRACE(in);
    AttributeReader r(in, true);
    int guard = 0;
    // Each input must end within 100 calls; "<a b='>" ends after a single unclosed-quote error
    // that runs to the end of the tag.
    while (r.next() && ++guard < 100) {
    }
    EXPECT_LT(guard, 100);
  }
}

}  // namespace

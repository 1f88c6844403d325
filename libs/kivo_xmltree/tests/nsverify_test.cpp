/*
 * Checks find_unbound_prefix, which takes the bytes of one XML part and returns nothing when the
 * part parses to its end and every prefix it uses is declared in scope, or else a message naming
 * the first problem found. A table pairs each input with its exact message. For reader errors,
 * whose trailing text comes from the parser, only the message's leading words are given. A second
 * test cuts a passing part at every length and requires every cut to be reported.
 */
#include "kivo_xmltree/nsverify.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Declaration of the w prefix, spliced into several cases so their w names resolve.
constexpr std::string_view kWDecl = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

struct Case {
  const char* name;
  std::string part;
  std::optional<std::string> expected;  // exact message; nothing: the part passes
  // An empty prefix selects the exact comparison with expected. The duplicate-attribute and
  // parse-error cases set a prefix and leave expected as an empty string that is never compared.
  std::string prefix = {};              // when set, only the message's start is checked
};

TEST(NsVerify, Messages) {
  const std::string w(kWDecl);
  const Case cases[] = {
      {"clean part", "<?xml version=\"1.0\"?><w:document " + w + "><w:body><w:p/></w:body></w:document>",
       std::nullopt},
      {"byte-order mark", "\xEF\xBB\xBF<w:document " + w + "/>", std::nullopt},
      {"empty part", "", std::nullopt},
      {"xml prefix needs no declaration", "<w:t " + w + " xml:space=\"preserve\">a</w:t>", std::nullopt},
      {"declaration on the element itself", "<p:r xmlns:p=\"urn:p\" p:a=\"1\"/>", std::nullopt},
      {"attribute prefix undeclared", "<w:document " + w + "><w:p w14:paraId=\"1\"/></w:document>",
       "attribute w14:paraId (prefix w14 chưa khai)"},
      {"element prefix undeclared", "<r><x:a/></r>", "phần tử <x:a> (prefix x chưa khai)"},
      {"scope of an empty element ends with it", "<r><a xmlns:p=\"urn:p\"/><p:b/></r>",
       "phần tử <p:b> (prefix p chưa khai)"},
      {"scope of an element ends with it", "<r><a xmlns:p=\"urn:p\"></a><b p:x=\"1\"/></r>",
       "attribute p:x (prefix p chưa khai)"},
      {"element name with two colons", "<a:b:c xmlns:a=\"urn:a\"/>", "phần tử <a:b:c> (tên có hai dấu hai chấm)"},
      {"attribute name with two colons", "<r xmlns:a=\"urn:a\" a:b:c=\"1\"/>",
       "attribute a:b:c (tên có hai dấu hai chấm)"},
      {"elements left open", "<r><a><b/>", "XML thiếu thẻ đóng (còn 2 phần tử chưa đóng)"},
      {"duplicate attribute", "<r a=\"1\" a=\"2\"/>", "", "attribute lỗi (vd trùng tên): "},
      {"mismatched end tag", "<r><a></b></r>", "", "XML không parse được: "},
      {"xml rebound", "<r xmlns:xml=\"urn:other\"/>", "", "XML không parse được: "},
      {"xmlns bound", "<r xmlns:xmlns=\"urn:other\"/>", "", "XML không parse được: "},
      {"dangling ampersand", "<r>a & b</r>", "", "XML không parse được: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto message = kivo_xmltree::nsverify::find_unbound_prefix(c.part);
    if (!c.prefix.empty()) {
      ASSERT_TRUE(message.has_value());
      EXPECT_TRUE(message->starts_with(c.prefix)) << *message;
      // Requiring more than the prefix shows that the parser's own description is appended after
      // the fixed leading words.
      EXPECT_GT(message->size(), c.prefix.size()) << "the reader's text follows";
    } else {
      EXPECT_EQ(message, c.expected);
    }
  }
}

TEST(NsVerify, TruncatedPartsNeverPass) {
  const std::string part = "<w:document " + std::string(kWDecl) +
                           " xmlns:w14=\"urn:w14\"><w:body><w:p w14:paraId=\"1\"><w:t xml:space=\"preserve\">"
                           "a&amp;b</w:t></w:p></w:body></w:document>";
  // The whole part must pass first, so any report below comes from the cut alone.
  ASSERT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(part), std::nullopt);
  // Every proper prefix that cuts into the root either fails to parse or leaves it open.
  for (std::size_t len = 1; len < part.size(); ++len) {
    SCOPED_TRACE(len);
    EXPECT_TRUE(kivo_xmltree::nsverify::find_unbound_prefix(std::string_view(part).substr(0, len)).has_value());
  }
}

}  // namespace

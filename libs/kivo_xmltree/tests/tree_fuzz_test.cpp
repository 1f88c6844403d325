// Damaged input: every cut and a few thousand byte mutations of small parts end in
// an error or in a tree that writes back the input exactly.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tree.h"

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

const std::string snippets[] = {
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"w14\">"
    "<w:body><w:p w:rsidR=\"00A1\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t xml:space=\"preserve\">"
    "a &amp; b &#x1F600; caf\xC3\xA9</w:t></w:r></w:p><w:sectPr/></w:body></w:document>",
    "<!DOCTYPE r [<!ENTITY e 'x>y'>]><!-- c --><r a='1' b=\"2\"><![CDATA[<&>]]><?pi d?><e/>t&e;</r>",
    "<sst count=\"2\"><si><t>A\tB</t></si><si><r><rPr><b/></rPr><t>&lt;x&gt;</t></r></si></sst>",
};

/// Parses `input`; when it parses, the tree must write it back and every start tag
/// must be readable without harm.
void check(const std::string& input) {
  auto t = XmlTree::parse(input);
  if (!t) {
    EXPECT_LE(t.error().at, input.size());
    EXPECT_FALSE(t.error().display_text().empty());
    return;
  }
  ASSERT_EQ(t->serialize(), input);
  for (std::uint32_t i = 0; i < t->elems().size(); ++i) {
    auto tag = t->read_tag(NodeId{i});
    ASSERT_TRUE(tag.has_value());  // the tokenizer accepted every start tag already
    for (const auto& a : tag->attrs) (void)kivo_xmltree::tree::unescape_value(a.value);
    (void)t->inner_raw(NodeId{i});
  }
  // The namespace-aware tokenizer and the attribute reader with the duplicate test
  // must cope with the same bytes.
  kivo_xmlpull::Reader ns(input, kivo_xmlpull::Options{.namespace_aware = true});
  for (int guard = 0; guard < 100000; ++guard) {
    auto ev = ns.next();
    if (!ev || ev->kind == kivo_xmlpull::EventKind::End) break;
    if (ev->kind == kivo_xmlpull::EventKind::StartTag || ev->kind == kivo_xmlpull::EventKind::EmptyTag) {
      kivo_xmlpull::AttributeReader attrs(std::string_view(input).substr(ev->start, ev->end - ev->start), true);
      while (attrs.next()) {
      }
    }
  }
}

TEST(TreeFuzz, HostileShapes) {
  std::string many_attrs = "<a";
  for (int i = 0; i < 20000; ++i) many_attrs += " k" + std::to_string(i) + "='v'";
  many_attrs += "/>";
  const std::string inputs[] = {
      "<a v=\"" + std::string(1u << 20, 'x') + "\"/>",            // a huge attribute value
      "<a>" + std::string(1u << 20, 'y') + "</a>",                 // a huge text run
      many_attrs,
      "<a\xFF\xFE b='\xC0\x80'>\xED\xA0\x80\xF5</a\xFF\xFE>",  // bytes that are not UTF-8
      std::string("<a>\0<b\0/>\0</a>", 14),                          // NUL bytes
      "<a>" + std::string(100000, '&') + "</a>",
  };
  for (const std::string& in : inputs) {
    SCOPED_TRACE(in.substr(0, 40));
    check(in);
  }
  auto t = XmlTree::parse(many_attrs);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->read_tag(NodeId{0})->attrs.size(), 20000u);
}

TEST(TreeFuzz, EveryCut) {
  for (const std::string& s : snippets)
    for (std::size_t len = 0; len <= s.size(); ++len) check(s.substr(0, len));
}

TEST(TreeFuzz, ByteMutations) {
  std::mt19937 rng(20240611);
  const char interesting[] = {'<', '>', '/', '&', ';', '"', '\'', '=', ' ', '!', '?', '-', '[', ']', ':', '\0', '\xFF', '#'};
  for (const std::string& s : snippets) {
    for (int round = 0; round < 1000; ++round) {
      std::string m = s;
      int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits; ++e) {
        std::size_t at = rng() % m.size();
        switch (rng() % 4) {
          case 0: m[at] = static_cast<char>(rng() % 256); break;
          case 1: m[at] = interesting[rng() % sizeof(interesting)]; break;
          case 2: m.erase(at, 1 + rng() % 4); break;
          default: m.insert(at, 1, interesting[rng() % sizeof(interesting)]); break;
        }
        if (m.empty()) m = "<";
      }
      check(m);
    }
  }
}

}  // namespace

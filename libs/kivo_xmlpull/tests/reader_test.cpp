/*
 * Tests the pull reader by draining it into readable strings and comparing those with expected
 * lists. The tokens helper turns each event into "kind<name>:bytes", or "error@offset" on failure.
 * On the way it checks that the event spans tile the input and that position() tracks each event's
 * end. Other tests cover lex_start_tag on its own, repeated End and errors, message quoting, the
 * option switches, depth tracking, namespace scopes and the reserved-prefix checks.
 */
#include "kivo_xmlpull/pull.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using kivo_xmlpull::EventKind;
using kivo_xmlpull::Options;
using kivo_xmlpull::Reader;

// Short labels used in the expected strings below; "?" is returned only for a value outside the
// listed enumerators.
const char* kind_name(EventKind k) {
  switch (k) {
    case EventKind::StartTag: return "start";
    case EventKind::EmptyTag: return "empty";
    case EventKind::EndTag: return "end";
    case EventKind::Text: return "text";
    case EventKind::CData: return "cdata";
    case EventKind::Reference: return "ref";
    case EventKind::Comment: return "comment";
    case EventKind::XmlDecl: return "decl";
    case EventKind::Pi: return "pi";
    case EventKind::Doctype: return "doctype";
    case EventKind::End: return "eof";
  }
  return "?";
}

/// The events as "kind:bytes" (tags also "kind<name>:bytes"), or "error@at".
/// Checks on the way that the events tile the input.
std::vector<std::string> tokens(std::string_view input, Options options = {}) {
  std::vector<std::string> out;
  Reader r(input, options);
  // Each event must begin where the previous one ended, starting at 0, so any gap or overlap
  // between spans fails the EXPECT_EQ below.
  std::uint32_t expected_start = 0;
  // The 10000-event bound keeps a reader that never returns End from hanging the test; falling out
  // of the loop is reported as a failure.
  for (int guard = 0; guard < 10000; ++guard) {
    auto ev = r.next();
    if (!ev) {
      // Only the error offset is recorded, so these cases check where the reader stops but not its
      // message text.
      out.push_back("error@" + std::to_string(ev.error().at));
      return out;
    }
    EXPECT_EQ(ev->start, expected_start);
    EXPECT_EQ(ev->end, r.position());
    expected_start = ev->end;
    std::string item = kind_name(ev->kind);
    // Only events with a non-empty name get the "<name>" part; tags and processing instructions
    // have one in the cases below.
    if (!ev->name.empty()) item += "<" + std::string(ev->name) + ">";
    // End must sit exactly at input.size() and carries no bytes, so its item has no ":" part.
    if (ev->kind == EventKind::End) {
      EXPECT_EQ(ev->start, input.size());
      out.push_back(item);
      return out;
    }
    // For "<a>x &amp; y</a>" the start tag ends at 3, so the text event is bytes 3 to 5 ("x ") and
    // the reference is bytes 5 to 10 ("&amp;").
    item += ":" + std::string(input.substr(ev->start, ev->end - ev->start));
    out.push_back(item);
  }
  ADD_FAILURE() << "reader did not end";
  return out;
}

// One input with the full list of items tokens() must produce for it, End or error included.
struct Case {
  const char* input;
  std::vector<std::string> expected;
};

// The cases show that a '>' or "/>" inside a quoted attribute value does not end a tag. A doctype
// with an internal subset, quoted '>' and an inner comment comes back as one event.
TEST(Reader, TokenizesEveryKindWithExactSpans) {
  const Case cases[] = {
      {"", {"eof"}},
      {"<a/>", {"empty<a>:<a/>", "eof"}},
      {"<a>x &amp; y</a>", {"start<a>:<a>", "text:x ", "ref:&amp;", "text: y", "end<a>:</a>", "eof"}},
      {"<a>&#10;&#x1F600;&nbsp;</a>", {"start<a>:<a>", "ref:&#10;", "ref:&#x1F600;", "ref:&nbsp;", "end<a>:</a>", "eof"}},
      {"<?xml version=\"1.0\"?>\r\n<w:p w:a=\"1>\" b='/>'>\t</w:p >",
       {"decl:<?xml version=\"1.0\"?>", "text:\r\n", "start<w:p>:<w:p w:a=\"1>\" b='/>'>", "text:\t",
        "end<w:p>:</w:p >", "eof"}},
      {"<!-- a -- b --><?pi data?><![CDATA[<x>&]]>",
       {"comment:<!-- a -- b -->", "pi<pi>:<?pi data?>", "cdata:<![CDATA[<x>&]]>", "eof"}},
      {"<!DOCTYPE d [<!ENTITY e \"a>b\"><!-- ] > -->]><d/>",
       {"doctype:<!DOCTYPE d [<!ENTITY e \"a>b\"><!-- ] > -->]>", "empty<d>:<d/>", "eof"}},
      {"<a b=\"x/\">", {"start<a>:<a b=\"x/\">", "eof"}},  // a '/' inside a value does not make it empty
      {"<a/><b/>text", {"empty<a>:<a/>", "empty<b>:<b/>", "text:text", "eof"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(tokens(c.input), c.expected);
  }
}

// Offsets point at the first bad byte: in "<a>x & y</a>" byte 5 is the bare '&', and in "<a <b>"
// byte 3 is the second '<'. Errors inside an unfinished tag or markup, such as "<a" or "<!-- x",
// report the tag's first byte, 0.
TEST(Reader, RefusesMalformedInputAtTheFault) {
  const Case cases[] = {
      {"<a>x & y</a>", {"start<a>:<a>", "text:x ", "error@5"}},
      {"<a>&amp</a>", {"start<a>:<a>", "error@3"}},
      {"<a>&#;</a>", {"start<a>:<a>", "error@3"}},
      {"<a>&#x;</a>", {"start<a>:<a>", "error@3"}},
      {"<a></b>", {"start<a>:<a>", "error@3"}},
      {"</a>", {"error@0"}},
      {"<a", {"error@0"}},
      {"<a b=\"1>", {"error@5"}},
      {"<a <b>", {"error@3"}},
      {"<", {"error@0"}},
      {"< a>", {"error@0"}},
      {"<!-- x", {"error@0"}},
      {"<![CDATA[ x", {"error@0"}},
      {"<?pi x", {"error@0"}},
      {"<? x?>", {"error@0"}},
      {"<!DOCTYPE [", {"error@0"}},
      {"<!FOO>", {"error@0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(tokens(c.input), c.expected);
  }
}

TEST(Reader, NulBytesAreTextButNotNames) {
  using namespace std::string_literals;
  // The ""s literals keep the embedded NUL, which a plain char pointer would cut off. The NUL is
  // accepted as text.
  EXPECT_EQ(tokens("<a>\0</a>"s), (std::vector<std::string>{"start<a>:<a>", "text:\0"s, "end<a>:</a>", "eof"}));
  // In "<a>x</a\0>" the NUL sits at byte 7, inside the end tag's name, and is refused there.
  EXPECT_EQ(tokens("<a>x</a\0>"s), (std::vector<std::string>{"start<a>:<a>", "text:x", "error@7"}));
}

// lex_start_tag reads only a start or empty-element tag at byte 0. The span it gives ends at that
// tag's '>', so trailing bytes are left out; anything else gives nothing.
TEST(LexStartTag, FirstTokenOnly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<w:p a=\"1>\">rest", "start<w:p>:<w:p a=\"1>\">"},
      {"<a/>trailing", "empty<a>:<a/>"},
      {"<a b='/'>", "start<a>:<a b='/'>"},
      {" <a>", "none"}, {"</a>", "none"}, {"<!--x-->", "none"}, {"<a", "none"},
      {"<a b=\"1>", "none"}, {"<a <b>", "none"}, {"<a\"b\">", "none"}, {"", "none"}, {"<", "none"},
  };
  for (const auto& [in, expected] : cases) {
    SCOPED_TRACE(in);
    auto ev = kivo_xmlpull::lex_start_tag(in);
    std::string got = "none";
    if (ev) {
      EXPECT_EQ(ev->start, 0u);
      got = std::string(kind_name(ev->kind)) + "<" + std::string(ev->name) + ">:" + std::string(in.substr(0, ev->end));
    }
    EXPECT_EQ(got, expected);
  }
}

// After End the reader keeps returning End. After an error it keeps returning the same error,
// message included.
TEST(Reader, RepeatsEndAndErrors) {
  Reader done("<a/>");
  ASSERT_TRUE(done.next());
  for (int i = 0; i < 3; ++i) {
    auto ev = done.next();
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->kind, EventKind::End);
  }
  Reader bad("<a></b>");
  ASSERT_TRUE(bad.next());
  auto first = bad.next();
  auto second = bad.next();
  ASSERT_FALSE(first);
  ASSERT_FALSE(second);
  EXPECT_EQ(first.error().message, second.error().message);
  EXPECT_EQ(first.error().message, "end tag </b> does not match <a>");
}

// Error messages escape non-ASCII name bytes as \xHH. Names longer than 64 bytes are cut to 64 and
// followed by "...".
TEST(Reader, MessagesQuoteNamesSafely) {
  auto message = [](std::string_view in) {
    Reader r(in);
    for (;;) {
      auto ev = r.next();
      if (!ev) return ev.error().message;
      if (ev->kind == EventKind::End) return std::string("no error");
    }
  };
  EXPECT_EQ(message("<a\xC3\xA9></b>"), "end tag </b> does not match <a\\xC3\\xA9>");
  EXPECT_EQ(message("<" + std::string(100, 'n') + " x='1>"), "unclosed quote in tag <" + std::string(64, 'n') + "...");
}

// With check_end_names off a mismatched end tag becomes an ordinary end event carrying its own
// name.
TEST(Reader, EndNameCheckCanBeSwitchedOff) {
  EXPECT_EQ(tokens("<a></b>", Options{.check_end_names = false}),
            (std::vector<std::string>{"start<a>:<a>", "end<b>:</b>", "eof"}));
  // An end tag with nothing open stays an error.
  EXPECT_EQ(tokens("</b>", Options{.check_end_names = false}), (std::vector<std::string>{"error@0"}));
}

// Input ending with elements open gives End rather than an error; depth() still reports the two
// open elements.
TEST(Reader, OpenElementsAtEndAreLeftToTheCaller) {
  Reader r("<a><b>");
  ASSERT_TRUE(r.next());
  ASSERT_TRUE(r.next());
  auto ev = r.next();
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->kind, EventKind::End);
  EXPECT_EQ(r.depth(), 2u);
}

// 200000 nested levels would overflow the stack of a recursive reader. The loop also checks that
// depth() reaches exactly the nesting count.
TEST(Reader, DeepNestingDoesNotRecurse) {
  constexpr int depth = 200000;
  std::string doc;
  for (int i = 0; i < depth; ++i) doc += "<a>";
  for (int i = 0; i < depth; ++i) doc += "</a>";
  Reader r(doc);
  std::size_t max_depth = 0;
  for (;;) {
    auto ev = r.next();
    ASSERT_TRUE(ev);
    max_depth = std::max(max_depth, r.depth());
    if (ev->kind == EventKind::End) break;
  }
  EXPECT_EQ(max_depth, static_cast<std::size_t>(depth));
}

// An empty tag's own declarations are in force while its event is current and are dropped before
// the next one. An end tag still sees its element's scope, and once End is reached no declaration
// remains.
TEST(Reader, NamespaceScopes) {
  Reader r("<a xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:b xmlns:p=\"urn:q\"/><c/></a>", Options{.namespace_aware = true});
  auto next_kind = [&] {
    auto ev = r.next();
    EXPECT_TRUE(ev);
    return ev ? ev->kind : EventKind::End;
  };
  ASSERT_EQ(next_kind(), EventKind::StartTag);
  EXPECT_EQ(r.lookup_namespace(""), "urn:d");
  EXPECT_EQ(r.lookup_namespace("p"), "urn:p");
  EXPECT_EQ(r.lookup_namespace("q"), std::nullopt);
  EXPECT_EQ(r.lookup_namespace("xml"), "http://www.w3.org/XML/1998/namespace");
  EXPECT_EQ(r.lookup_namespace("xmlns"), "http://www.w3.org/2000/xmlns/");
  ASSERT_EQ(next_kind(), EventKind::EmptyTag);
  EXPECT_EQ(r.lookup_namespace("p"), "urn:q");  // the empty tag's own declaration is in force
  ASSERT_EQ(next_kind(), EventKind::EmptyTag);
  EXPECT_EQ(r.lookup_namespace("p"), "urn:p");  // and ends with it
  ASSERT_EQ(next_kind(), EventKind::EndTag);
  EXPECT_EQ(r.lookup_namespace(""), "urn:d");   // an end tag still sees its element's scope
  ASSERT_EQ(next_kind(), EventKind::End);
  // Every scope has been closed by End, so even the default namespace is unbound here.
  EXPECT_EQ(r.lookup_namespace(""), std::nullopt);
}

// Rebinding xml or xmlns, binding another prefix to either reserved URI, or undeclaring a prefix
// is refused only when namespace_aware is set. An empty default declaration and an attribute named
// xmlnsfoo are accepted.
TEST(Reader, RefusesReservedNamespaceMisuse) {
  const char* xml_ns = "http://www.w3.org/XML/1998/namespace";
  const char* xmlns_ns = "http://www.w3.org/2000/xmlns/";
  struct NsCase {
    std::string tag;
    bool ok;
  };
  const NsCase cases[] = {
      {"<a xmlns:xml=\"" + std::string(xml_ns) + "\"/>", true},
      {"<a xmlns:xml=\"urn:other\"/>", false},
      {"<a xmlns:xmlns=\"urn:other\"/>", false},
      {"<a xmlns:p=\"" + std::string(xml_ns) + "\"/>", false},
      {"<a xmlns=\"" + std::string(xml_ns) + "\"/>", false},
      {"<a xmlns:p=\"" + std::string(xmlns_ns) + "\"/>", false},
      {"<a xmlns:p=\"\"/>", false},
      {"<a xmlns=\"\"/>", true},
      {"<a xmlnsfoo=\"\" b=\"" + std::string(xml_ns) + "\"/>", true},
      {"<a xmlns:p=\"urn:p\" bad attr/>", true},  // malformed attributes are the attribute reader's business
  };
  for (const NsCase& c : cases) {
    SCOPED_TRACE(c.tag);
    Reader r(c.tag, Options{.namespace_aware = true});
    EXPECT_EQ(r.next().has_value(), c.ok);
    // Without namespace awareness nothing is checked.
    Reader plain(c.tag);
    EXPECT_TRUE(plain.next().has_value());
  }
}

// The limit is 256 declarations in one tag: exactly 256 pass and 257 fail with the quoted message.
TEST(Reader, LimitsDeclarationsPerTag) {
  auto tag_with = [](int n) {
    std::string tag = "<a";
    for (int i = 0; i < n; ++i) tag += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    return tag + "/>";
  };
  EXPECT_TRUE(Reader(tag_with(256), Options{.namespace_aware = true}).next().has_value());
  auto over = Reader(tag_with(257), Options{.namespace_aware = true}).next();
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "more than 256 namespace declarations in one tag");
}

}  // namespace

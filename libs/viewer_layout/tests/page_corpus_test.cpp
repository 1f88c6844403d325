// Every corpus document laid out into pages, compared with the reference lines
// of a mature word processor: page counts and paragraphs whose line breaks agree.
#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "kivo_base/utf8.h"
#include "kivo_opc/raw.h"
#include "kivo_test_corpus.h"
#include "kivo_wml/model/document.h"
#include "layout_fixture.h"
#include "viewer_layout/page_flow.h"

namespace viewer::layout {
namespace {

// Holds every zip entry by name. get returns null for a missing part and opt returns an empty
// optional, which is the form layout_with_engine takes.
struct Package {
  std::map<std::string, std::string> parts;
  const std::string* get(const std::string& name) const {
    auto it = parts.find(name);
    return it == parts.end() ? nullptr : &it->second;
  }
  std::optional<std::string_view> opt(const std::string& name) const {
    if (const auto* p = get(name)) return std::string_view(*p);
    return std::nullopt;
  }
};

// An unreadable file or a failed zip parse gives an empty Package. Entries whose bytes can't be
// read are left out, so callers treat them as missing parts.
Package read_package(const std::filesystem::path& path) {
  Package out;
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto zip = kivo_opc::raw::RawZip::parse(std::move(bytes));
  if (!zip) return out;
  for (const auto& e : zip->entries())
    if (auto b = zip->entry_bytes(e.index)) out.parts[e.name] = std::move(*b);
  return out;
}

// Header and footer parts named by the main part's relationships.
hf_parts::HfParts hf_of(const Package& pkg) {
  hf_parts::HfParts hf;
  const std::string* rels = pkg.get("word/_rels/document.xml.rels");
  if (!rels) return hf;
  auto tree = kivo_xmltree::XmlTree::parse(std::string(*rels));
  if (!tree || !tree->root()) return hf;
  for (const auto& c : tree->children(*tree->root())) {
    if (!c.is_elem()) continue;
    auto tag = tree->read_tag(c.node());
    if (!tag) continue;
    // A relationship missing Type, Id or Target is skipped, as is any type ending in neither
    // /header nor /footer.
    const auto type = tag->attr("Type"), id = tag->attr("Id"), target = tag->attr("Target");
    if (!type || !id || !target) continue;
    const bool header = type->ends_with("/header"), footer = type->ends_with("/footer");
    if (!header && !footer) continue;
    // A target starting with '/' is read from the package root, and any other is taken relative to
    // word/, so "header1.xml" becomes "word/header1.xml". A target whose part is absent is
    // dropped.
    const std::string name = target->starts_with("/") ? target->substr(1) : "word/" + *target;
    const std::string* bytes = pkg.get(name);
    if (!bytes) continue;
    hf_parts::HfParts::add_reference(header ? hf.headers : hf.footers, name, *id,
                                     std::make_shared<const std::string>(*bytes));
  }
  return hf;
}

// pages stays 0 when the reference gives no page count.
struct RefLines {
  std::uint64_t pages = 0;
  std::vector<std::string> lines;  // normalised texts in file order
};

// Words joined by one space.
std::string norm(std::string_view s) {
  // Leading and trailing whitespace vanish. space is set only once out has text, and a pending
  // space is written only before a following character, so " a \t b\n" gives "a b".
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string json_string(std::string_view s, std::size_t& i) {
  std::string out;
  for (++i; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    ++i;
    if (i >= s.size()) break;
    const char e = s[i];
    if (e == 'u' && i + 4 < s.size()) {
      std::uint32_t cp = std::stoul(std::string(s.substr(i + 1, 4)), nullptr, 16);
      i += 4;
      if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < s.size() && s[i + 1] == '\\') {
        const std::uint32_t lo = std::stoul(std::string(s.substr(i + 3, 4)), nullptr, 16);
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 6;
      }
      kivo::utf8::append(out, static_cast<char32_t>(cp));
    } else {
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
  }
  return out;
}

// Scans the raw text rather than parsing JSON. It takes the number after "pages": and every string
// value after a "text": key, normalised, with empty ones dropped. A missing file gives nullopt.
std::optional<RefLines> read_ref(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string s{std::istreambuf_iterator<char>(in), {}};
  RefLines r;
  if (auto p = s.find("\"pages\":"); p != std::string::npos) r.pages = std::stoull(s.substr(p + 8));
  for (std::size_t p = s.find("\"text\":"); p != std::string::npos; p = s.find("\"text\":", p + 1)) {
    // q is the value's opening quote, which json_string expects as its start.
    std::size_t q = s.find('"', p + 7);
    if (q == std::string::npos) break;
    if (std::string t = norm(json_string(s, q)); !t.empty()) r.lines.push_back(std::move(t));
  }
  return r;
}

// Our lines grouped by paragraph, in order: the body's, then those of text boxes.
std::vector<std::vector<std::string>> para_lines(const Laid& laid) {
  std::vector<std::vector<std::string>> out;
  // A new group starts at each change of para and at the start of every call, so text-box lines
  // never merge into a body paragraph. Lines that normalise to empty still open a group, and empty
  // groups are erased at the end.
  const auto group = [&out](const std::vector<CaretLine>& lines) {
    std::uint64_t last = kNoIndex;
    bool first = true;
    for (const CaretLine& l : lines) {
      std::string text;
      for (const CaretItem& it : l.items) text += it.text == "\t" ? " " : it.text;
      if (first || l.para != last) out.emplace_back();
      first = false;
      last = l.para;
      if (std::string t = norm(text); !t.empty()) out.back().push_back(std::move(t));
    }
  };
  group(laid.carets);
  for (const Page& page : laid.pages)
    for (const ShapeTw& shape : page.shapes) group(shape.carets);
  std::erase_if(out, [](const auto& v) { return v.empty(); });
  return out;
}

// True when run appears as one adjacent block in hay, in the same order. An empty run matches any
// hay, including an empty one.
bool contains_run(const std::vector<std::string>& hay, const std::vector<std::string>& run) {
  if (run.size() > hay.size()) return false;
  for (std::size_t i = 0; i + run.size() <= hay.size(); ++i)
    if (std::equal(run.begin(), run.end(), hay.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  return false;
}

// A non-empty KIVO_REFERENCE_DIR overrides the default, which is reference/lines beside the corpus
// directory.
std::filesystem::path reference_dir() {
  if (const char* env = std::getenv("KIVO_REFERENCE_DIR"); env && *env) return env;
  return kivo_test::corpus_dir().parent_path() / "reference" / "lines";
}

TEST(PageCorpus, EveryDocumentLaysOutAndAgreesWithTheReference) {
  KIVO_NEED_FONTS();
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  std::size_t paras = 0, agree = 0, docs = 0, same_pages = 0, compared = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const Package pkg = read_package(path);
    const std::string* main = pkg.get("word/document.xml");
    // A document without a main part, or whose XML or model fails to build, is skipped without
    // being counted.
    if (!main) continue;
    auto tree = kivo_xmltree::XmlTree::parse(std::string(*main));
    if (!tree) continue;
    auto doc = kivo_wml::model::Document::build(*tree);
    if (!doc) continue;
    ++docs;
    const hf_parts::HfParts hf = hf_of(pkg);
    auto [laid, faces] = layout_with_engine(doc->value, *tree, pkg.opt("word/styles.xml"),
                                            pkg.opt("word/theme/theme1.xml"), pkg.opt("word/numbering.xml"),
                                            pkg.opt("word/settings.xml"), hf, pkg.opt("word/footnotes.xml"));
    // Every caret line and marker must name a page that exists, and each section must have a
    // recorded first page.
    ASSERT_FALSE(laid.pages.empty());
    for (const CaretLine& l : laid.carets) ASSERT_LT(l.page, laid.pages.size());
    for (const auto& [para, page, run] : laid.markers) ASSERT_LT(page, laid.pages.size());
    ASSERT_EQ(laid.sect_first_page.size(), laid.sections.size());

    // The reference is found by stem, so x.docx pairs with x.lines.json. With no such file the
    // document is laid out and checked but not compared.
    const auto ref = read_ref(reference_dir() / (path.stem().string() + ".lines.json"));
    if (!ref) continue;
    ++compared;
    if (ref->pages == laid.pages.size()) ++same_pages;
    else
      std::printf("pages differ: %s ours %zu, reference %llu\n", path.filename().c_str(), laid.pages.size(),
                  static_cast<unsigned long long>(ref->pages));
    for (const auto& lines : para_lines(laid)) {
      ++paras;
      // A paragraph agrees when all its lines occur adjacent and in order in the reference's
      // lines.
      if (contains_run(ref->lines, lines)) ++agree;
      else if (std::getenv("KIVO_LINES_DBG")) {
        std::printf("  differs in %s:\n", path.filename().c_str());
        for (const auto& l : lines) std::printf("    | %s\n", l.c_str());
      }
    }
  }
  // With no paragraphs the share counts as 1.0, and the threshold below applies only when some
  // document was compared.
  const double share = paras == 0 ? 1.0 : static_cast<double>(agree) / static_cast<double>(paras);
  std::printf("documents %zu, compared %zu, same page count %zu; paragraphs %zu, line breaks agree %zu (%.1f%%)\n",
              docs, compared, same_pages, paras, agree, share * 100.0);
  // Measured 96.4% on the corpus (footnote marks, separate list markers and
  // tab-split lines account for the rest); a fall below 90% is a fault of ours.
  if (compared > 0) EXPECT_GE(share, 0.90);
}

}  // namespace
}  // namespace viewer::layout

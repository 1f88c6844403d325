/*
 * Builds the typed run model. build_run types the first W rPr and passes every other element child
 * to classify. classify turns text, breaks, tabs, drawings, footnote references and alternate
 * content into run items and keeps everything else. read_text produces a text element's character
 * content, decoding entities and CDATA sections, and refuses elements that have child elements or
 * raw children.
 */
#include "kivo_wml/model/run.h"

#include "kivo_base/number.h"
#include "kivo_base/utf8.h"
#include "kivo_wml/ns.h"
#include "kivo_xmltree/tag.h"

namespace kivo_wml::model {

namespace {

constexpr std::string_view kCDataOpen = "<![CDATA[";
constexpr std::string_view kCDataClose = "]]>";

// The length test stops a string shorter than both markers together from matching through
// overlapping markers. "<![CDATA[]]>" is the shortest string that matches.
bool is_cdata(std::string_view bytes) {
  return bytes.size() >= kCDataOpen.size() + kCDataClose.size() && bytes.starts_with(kCDataOpen) &&
         bytes.ends_with(kCDataClose);
}

/// The run item an element child stands for, or nothing when it is kept.
std::optional<RunItem> classify(const Ctx& ctx, NodeId id, const QName& name, SortedAttrs& a) {
  // Alternate content is tried first; when alt_content gives nothing, the child is kept instead of
  // being tested as a W element.
  if (is_alt_content(name)) {
    if (auto alt = alt_content(ctx, id)) return RunItem{*alt};
    return std::nullopt;
  }
  if (name.uri != ns::W) return std::nullopt;
  const auto& l = name.local;
  if (l == "t") {
    auto space = a.take(ns::XML, "space");
    if (!nothing_left(a)) return std::nullopt;
    auto text = read_text(*ctx.tree, id);
    if (!text) return std::nullopt;
    // The preserve flag is set only when xml:space is exactly "preserve".
    return RunItem{run_item::Text{std::move(*text), space == "preserve"}};
  }
  if (l == "br") {
    run_item::Br br{a.take(ns::W, "type"), a.take(ns::W, "clear")};
    if (!nothing_left(a)) return std::nullopt;
    return RunItem{std::move(br)};
  }
  if (l == "cr" || l == "tab" || l == "continuationSeparator") {
    if (!nothing_left(a)) return std::nullopt;
    if (l == "cr") return RunItem{run_item::Cr{}};
    if (l == "tab") return RunItem{run_item::Tab{}};
    return RunItem{run_item::ContinuationSeparator{}};
  }
  // Drawings and footnote references are always typed, without the leftover-attribute check. An
  // absent or unparseable footnote id leaves fid empty, but the node id is still stored.
  if (l == "drawing") return RunItem{Box<drawing::Drawing>(drawing::parse(*ctx.tree, id))};
  if (l == "footnoteReference") {
    std::optional<std::int64_t> fid;
    if (auto v = a.take(ns::W, "id")) fid = kivo::parse_i64(*v);
    return RunItem{run_item::FootnoteReference{fid, id}};
  }
  return std::nullopt;
}

}  // namespace

Node<Run> build_run(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Run run;
  run.items.reserve(count_elem_children(*ctx.tree, id));
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    // Only the first W rPr is typed. A later rPr goes to classify, matches nothing there and is
    // kept.
    if (!run.r_pr && is_w(opened.name, "rPr")) {
      run.r_pr = build_r_pr(ctx, child, std::move(opened.attrs));
      return true;
    }
    auto item = classify(ctx, child, opened.name, opened.attrs);
    if (!item) return false;
    run.items.emplace_back(pos, std::move(*item));
    return true;
  });
  return make_node(std::move(run), id, std::move(attrs), std::move(kept));
}

std::optional<std::string> read_text(const XmlTree& tree, NodeId id) {
  const auto& elem = tree.elem(id);
  if (!elem.start.is_span()) return std::nullopt;
  if (elem.end && !elem.end->is_span()) return std::nullopt;
  const auto children = tree.children(id);
  bool has_cdata = false;
  for (const auto& c : children) {
    // Any element child or raw child means the content is not plain text, so nothing is returned.
    if (c.is_elem() || c.raw) return std::nullopt;
    if (is_cdata(tree.bytes(c.start, c.end))) has_cdata = true;
  }
  // An element with no end tag has no content and reads as empty text.
  if (!elem.end) return std::string();
  // Without CDATA, the whole span between the two tags is unescaped in one step.
  if (!has_cdata) return kivo_xmltree::tree::unescape_value(tree.bytes(elem.start.end(), elem.end->start()));
  std::string out;
  for (const auto& c : children) {
    const auto bytes = tree.bytes(c.start, c.end);
    if (is_cdata(bytes)) {
      // CDATA content is taken literally, decoded lossily to UTF-8 and appended with its line ends
      // normalized. Other pieces are unescaped, and one failure there refuses the whole text.
      const std::string content = kivo::utf8::to_utf8_lossy(
          bytes.substr(kCDataOpen.size(), bytes.size() - kCDataOpen.size() - kCDataClose.size()));
      kivo_xmltree::tree::append_line_ends_normalized(out, content);
    } else {
      auto decoded = kivo_xmltree::tree::unescape_value(bytes);
      if (!decoded) return std::nullopt;
      out += *decoded;
    }
  }
  return out;
}

}  // namespace kivo_wml::model

/*
 * Parses a whole part into XmlTree's flat element store and serves reads and tag replacements on
 * it. TreeBuilder::parse keeps the source and records each element as byte spans for its start and
 * end tags plus a run in a shared child array. Text and other markup become span children, so no
 * text is copied out. Replacement tags live in m_owned and are reached through TagBytes, so reads
 * of tag bytes go through tag_bytes. inner_raw gives up once either tag of an element has been
 * replaced. elem and bytes panic on an id or range outside the tree.
 */
#include "kivo_xmltree/tree.h"

#include <utility>

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "kivo_xmlpull/pull.h"

namespace kivo_xmltree {

std::string to_string(NodeId id) { return fmt::format("NodeId({})", id.value); }

// --- XmlError ----------------------------------------------------------------

XmlError XmlError::xml(std::uint64_t at, std::string msg) {
  XmlError e;
  e.code = XmlErrc::Xml;
  e.at = at;
  e.msg = std::move(msg);
  return e;
}

XmlError XmlError::unclosed(std::uint64_t at) {
  XmlError e;
  e.code = XmlErrc::Unclosed;
  e.at = at;
  return e;
}

XmlError XmlError::unmatched_end(std::uint64_t at) {
  XmlError e;
  e.code = XmlErrc::UnmatchedEnd;
  e.at = at;
  return e;
}

XmlError XmlError::too_deep(std::uint64_t at, std::uint64_t depth) {
  XmlError e;
  e.code = XmlErrc::TooDeep;
  e.at = at;
  e.depth = depth;
  return e;
}

XmlError XmlError::not_wml_document(std::string found) {
  XmlError e;
  e.code = XmlErrc::NotWmlDocument;
  e.found = std::move(found);
  return e;
}

XmlError XmlError::mce(std::string msg) {
  XmlError e;
  e.code = XmlErrc::Mce;
  e.msg = std::move(msg);
  return e;
}

std::string XmlError::display_text() const {
  switch (code) {
    case XmlErrc::Xml: return fmt::format("xml error at {}: {}", at, msg);
    case XmlErrc::Unclosed: return fmt::format("unclosed element at {}", at);
    case XmlErrc::UnmatchedEnd: return fmt::format("unmatched end tag at {}", at);
    case XmlErrc::TooDeep: return fmt::format("element nesting too deep ({}) at {}", depth, at);
    case XmlErrc::NotWmlDocument: return fmt::format("root is not w:document (found {})", found);
    case XmlErrc::Mce: return fmt::format("mce error: {}", msg);
  }
  // Reached only for a code outside the enumerators, such as one cast from an integer.
  kivo::panicf("XmlErrc không hợp lệ: {}", static_cast<int>(code));
}

std::string XmlError::debug_text() const {
  switch (code) {
    // {:?} prints the string quoted and escaped, and doubled braces print literal braces.
    case XmlErrc::Xml: return fmt::format("Xml {{ at: {}, msg: {:?} }}", at, msg);
    case XmlErrc::Unclosed: return fmt::format("Unclosed {{ at: {} }}", at);
    case XmlErrc::UnmatchedEnd: return fmt::format("UnmatchedEnd {{ at: {} }}", at);
    case XmlErrc::TooDeep: return fmt::format("TooDeep {{ at: {}, depth: {} }}", at, depth);
    case XmlErrc::NotWmlDocument: return fmt::format("NotWmlDocument {{ found: {:?} }}", found);
    case XmlErrc::Mce: return fmt::format("Mce {{ msg: {:?} }}", msg);
  }
  kivo::panicf("XmlErrc không hợp lệ: {}", static_cast<int>(code));
}

// --- Parsing -----------------------------------------------------------------

namespace {

/// Moves the scratch entries from `base` on to the end of the child store. Most
/// elements have one to five children: a plain loop beats a call to memmove.
inline void append_children(std::vector<Child>& store, std::vector<Child>& scratch, std::uint32_t base) {
  const Child* in = scratch.data() + base;
  const Child* end = scratch.data() + scratch.size();
  for (; in != end; ++in) store.push_back(*in);
  scratch.resize(base);
}

}  // namespace

/// Builds the element store from the tokenizer's events. Children of every open
/// element collect on one scratch stack; when an element closes, its run of the
/// stack moves to the flat child store, so each element costs one record and each
/// child one entry, with no allocation per element.
class TreeBuilder {
public:
  // The tree owns the source before anything else, so every span refers to m_source. Offsets are
  // 32-bit, hence the 4 GiB limit.
  static std::expected<XmlTree, XmlError> parse(std::string source) {
    XmlTree tree;
    tree.m_source = std::move(source);
    const std::string& src = tree.m_source;
    if (src.size() >= (std::uint64_t{1} << 32)) return std::unexpected(XmlError::xml(0, "part larger than 4GiB"));

    // A UTF-8 byte-order mark is hidden from the reader but kept as a top-level markup child over
    // bytes 0..3.
    std::uint32_t bom = 0;
    if (src.size() >= 3 && static_cast<unsigned char>(src[0]) == 0xEF &&
        static_cast<unsigned char>(src[1]) == 0xBB && static_cast<unsigned char>(src[2]) == 0xBF)
      bom = 3;

    // Everything on the scratch stack from base up belongs to this element when its end tag
    // arrives.
    struct Open {
      NodeId id;
      std::uint32_t base;  // scratch index of the element's first child
    };
    std::vector<Open> open;
    std::vector<Child> scratch;
    if (bom) scratch.push_back(Child::markup(0, 3));
    // Document parts average 30 to 60 bytes per element. Reserving for the dense end
    // avoids copying the records on growth; capacity never written is never touched.
    tree.m_elems.reserve(src.size() / 24 + 16);
    tree.m_children.reserve(src.size() / 16 + 16);
    scratch.reserve(256);
    open.reserve(64);

    // Built in place: a record assembled elsewhere and copied in would be read back
    // right after its fields were written, which stalls store forwarding.
    auto add_elem = [&](std::uint32_t p, std::uint32_t q) {
      const NodeId id{static_cast<std::uint32_t>(tree.m_elems.size())};
      ElemData& e = tree.m_elems.emplace_back();
      e.start = TagBytes::span(p, q);
      return id;
    };
    // Adds a finished element as a child of the open element, or to the top level. The first
    // element finished at the top level becomes the root. An element with a start tag gets here
    // only at its end tag.
    auto add_top_elem = [&](NodeId id) {
      scratch.push_back(Child::elem(id));
      if (open.empty() && !tree.m_root) tree.m_root = id;
    };

    // Event offsets are relative to the text after the BOM, so p and q add bom back.
    kivo_xmlpull::Reader reader(std::string_view(src).substr(bom));
    for (;;) {
      auto ev = reader.next();
      if (!ev) [[unlikely]]
        return std::unexpected(XmlError::xml(ev.error().at + bom, std::move(ev.error().message)));
      const std::uint32_t p = ev->start + bom;
      const std::uint32_t q = ev->end + bom;
      switch (ev->kind) {
        case kivo_xmlpull::EventKind::StartTag: {
          // The check runs before the push, so at most max_depth elements are open at once.
          if (open.size() >= max_depth) [[unlikely]]
            return std::unexpected(XmlError::too_deep(p, max_depth));
          const NodeId id = add_elem(p, q);
          open.push_back(Open{id, static_cast<std::uint32_t>(scratch.size())});
          break;
        }
        case kivo_xmlpull::EventKind::EmptyTag: {
          // An empty tag never opens, so it gets no end span and no child run from an end tag.
          add_top_elem(add_elem(p, q));
          break;
        }
        case kivo_xmlpull::EventKind::EndTag: {
          if (open.empty()) [[unlikely]]
            return std::unexpected(XmlError::unmatched_end(p));
          // Children move out before the element joins its parent's scratch run, so a nested
          // element's run in m_children precedes its parent's. Example: <a><b/>t</a> gives a
          // first_child 0 and child_count 2 (b, then the text), and the top level holds only a.
          Open o = open.back();
          open.pop_back();
          ElemData& e = tree.m_elems[o.id.value];
          e.first_child = static_cast<std::uint32_t>(tree.m_children.size());
          e.child_count = static_cast<std::uint32_t>(scratch.size() - o.base);
          e.end = TagBytes::span(p, q);
          append_children(tree.m_children, scratch, o.base);
          add_top_elem(o.id);
          break;
        }
        case kivo_xmlpull::EventKind::Text:
        case kivo_xmlpull::EventKind::CData:
        case kivo_xmlpull::EventKind::Reference:
          // CDATA and references are kept as text children over their raw bytes; nothing is
          // decoded here.
          scratch.push_back(Child::text(p, q));
          break;
        case kivo_xmlpull::EventKind::Comment:
        case kivo_xmlpull::EventKind::XmlDecl:
        case kivo_xmlpull::EventKind::Pi:
        case kivo_xmlpull::EventKind::Doctype:
          scratch.push_back(Child::markup(p, q));
          break;
        case kivo_xmlpull::EventKind::End:
          // With elements still open, the error points at the start tag of the outermost one.
          if (!open.empty()) return std::unexpected(XmlError::unclosed(tree.m_elems[open.front().id.value].start.start()));
          // What remains on the scratch stack is the top-level list: BOM, prolog markup, the root
          // and anything after it.
          tree.m_top = std::move(scratch);
          return tree;
      }
    }
  }
};

std::expected<XmlTree, XmlError> XmlTree::parse(std::string source) { return TreeBuilder::parse(std::move(source)); }

// --- Accessors -----------------------------------------------------------------

namespace {

// Panics with the id and the element count; it never returns.
[[noreturn]] void bad_id(NodeId id, std::size_t count) {
  kivo::panicf("{} không thuộc cây ({} phần tử)", id, count);
}

}  // namespace

const ElemData& XmlTree::elem(NodeId id) const {
  if (id.value >= m_elems.size()) [[unlikely]]
    bad_id(id, m_elems.size());
  return m_elems[id.value];
}

// Returns the contiguous run recorded when the element's end tag was read.
std::span<const Child> XmlTree::children(NodeId id) const {
  const ElemData& e = elem(id);
  return std::span<const Child>(m_children).subspan(e.first_child, e.child_count);
}

// Panics instead of clamping when the range is inverted or runs past the source.
std::string_view XmlTree::bytes(std::uint32_t start, std::uint32_t end) const {
  if (start > end || end > m_source.size()) [[unlikely]]
    kivo::panicf("khoảng byte {}..{} nằm ngoài nguồn ({} byte)", start, end, m_source.size());
  return std::string_view(m_source).substr(start, end - start);
}

// m_owned indices are 1-based, because store_owned sets the index to the size after a push; index
// n reads m_owned[n - 1].
std::string_view XmlTree::tag_bytes(const TagBytes& tag) const {
  if (tag.is_span()) return bytes(tag.start(), tag.end());
  if (tag.m_owned > m_owned.size()) [[unlikely]]
    kivo::panicf("thẻ thay thế {} không thuộc cây này", tag.m_owned);
  return m_owned[tag.m_owned - 1];
}

std::optional<std::string_view> XmlTree::inner_raw(NodeId id) const {
  const ElemData& e = elem(id);
  // Replaced tags are not in the source, so the bytes between them cannot be sliced. An element
  // without an end tag has empty inner bytes.
  if (e.start.is_owned()) return std::nullopt;
  if (!e.end) return std::string_view();
  if (e.end->is_owned()) return std::nullopt;
  return bytes(e.start.end(), e.end->start());
}

// Replacing an already replaced tag overwrites its slot, so repeated edits of one tag do not grow
// m_owned. A span tag gets a new slot at the end.
TagBytes XmlTree::store_owned(const std::optional<TagBytes>& old, std::string bytes) {
  TagBytes t;
  if (old && old->is_owned()) {
    t.m_owned = old->m_owned;
    m_owned[t.m_owned - 1] = std::move(bytes);
  } else {
    m_owned.push_back(std::move(bytes));
    t.m_owned = static_cast<std::uint32_t>(m_owned.size());
  }
  return t;
}

void XmlTree::set_start_tag(NodeId id, std::string bytes) {
  (void)elem(id);
  ElemData& e = m_elems[id.value];
  e.start = store_owned(e.start, std::move(bytes));
}

void XmlTree::set_end_tag(NodeId id, std::string bytes) {
  (void)elem(id);
  ElemData& e = m_elems[id.value];
  e.end = store_owned(e.end, std::move(bytes));
}

}  // namespace kivo_xmltree

/*
 * Checks a document part for undeclared prefixes by running a namespace-aware pull reader over it.
 * For each start or empty tag, check_element tests the element name and each prefixed attribute
 * key against the reader's current bindings. The walk stops at the first problem, a parse error,
 * or elements left open at the end, and returns a message. An empty result means the part was read
 * to its end with every prefix bound.
 */
#include "kivo_xmltree/nsverify.h"

#include <cstdint>

#include <fmt/core.h>

#include "kivo_base/utf8.h"
#include "kivo_xmlpull/pull.h"

namespace kivo_xmltree::nsverify {
namespace {

using kivo::utf8::to_utf8_lossy;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The URI bound to the prefix of a name with a colon; a leading colon gives an
// empty prefix, which nothing can declare.
bool prefix_bound(const kivo_xmlpull::Reader& reader, std::string_view prefix) {
  return !prefix.empty() && reader.lookup_namespace(prefix).has_value();
}

// The element name is tested for an unbound prefix before a second colon, so "a:b:c" with "a"
// undeclared reports the prefix. The tag is lexed again with duplicate checking on, so a repeated
// attribute name is reported as well.
std::optional<std::string> check_element(const kivo_xmlpull::Reader& reader, std::string_view name,
                                         std::string_view tag) {
  if (const auto colon = name.find(':'); colon != std::string_view::npos) {
    const std::string_view prefix = name.substr(0, colon);
    if (!prefix_bound(reader, prefix)) {
      return fmt::format("phần tử <{}> (prefix {} chưa khai)", to_utf8_lossy(name), to_utf8_lossy(prefix));
    }
    if (name.find(':', colon + 1) != std::string_view::npos) {
      return fmt::format("phần tử <{}> (tên có hai dấu hai chấm)", to_utf8_lossy(name));
    }
  }
  kivo_xmlpull::AttributeReader attrs(tag, /*check_duplicates=*/true);
  while (auto item = attrs.next()) {
    if (!*item) return fmt::format("attribute lỗi (vd trùng tên): {}", to_utf8_lossy(item->error().message));
    const std::string_view key = (*item)->key;
    // Keys starting with xmlns are declarations, and unprefixed attributes need no binding.
    if (key.starts_with("xmlns")) continue;
    const auto colon = key.find(':');
    if (colon == std::string_view::npos) continue;
    // For attributes, the second colon is tested before the prefix binding, the reverse of the
    // element order.
    if (key.find(':', colon + 1) != std::string_view::npos) {
      return fmt::format("attribute {} (tên có hai dấu hai chấm)", to_utf8_lossy(key));
    }
    const std::string_view prefix = key.substr(0, colon);
    if (!prefix_bound(reader, prefix)) {
      return fmt::format("attribute {} (prefix {} chưa khai)", to_utf8_lossy(key), to_utf8_lossy(prefix));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> find_unbound_prefix(std::string_view part) {
  // Read as XmlTree::parse reads: the byte-order mark is not markup.
  const std::string_view body = part.starts_with(kBom) ? part.substr(kBom.size()) : part;
  kivo_xmlpull::Reader reader(body, {.check_end_names = true, .namespace_aware = true});
  // Counts open start tags (empty tags never open one), so that a part ending inside elements is
  // reported with how many remain.
  std::uint64_t open = 0;
  for (;;) {
    const auto ev = reader.next();
    if (!ev) return fmt::format("XML không parse được: {}", to_utf8_lossy(ev.error().message));
    switch (ev->kind) {
      case kivo_xmlpull::EventKind::StartTag:
        ++open;
        // After it is counted, a start tag is checked the same way as an empty tag.
        [[fallthrough]];
      case kivo_xmlpull::EventKind::EmptyTag:
        // Event offsets are relative to body, not part, so the tag is sliced from body.
        if (auto problem = check_element(reader, ev->name, body.substr(ev->start, ev->end - ev->start))) {
          return problem;
        }
        break;
      case kivo_xmlpull::EventKind::EndTag:
        if (open > 0) --open;
        break;
      case kivo_xmlpull::EventKind::End:
        if (open != 0) return fmt::format("XML thiếu thẻ đóng (còn {} phần tử chưa đóng)", open);
        return std::nullopt;
      case kivo_xmlpull::EventKind::Text:
      case kivo_xmlpull::EventKind::CData:
      case kivo_xmlpull::EventKind::Reference:
      case kivo_xmlpull::EventKind::Comment:
      case kivo_xmlpull::EventKind::XmlDecl:
      case kivo_xmlpull::EventKind::Pi:
      case kivo_xmlpull::EventKind::Doctype:
        break;
    }
  }
}

}  // namespace kivo_xmltree::nsverify

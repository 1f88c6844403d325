/*
 * Builds namespace-aware names for one start tag. tag_ns_decls pulls the xmlns declarations out of
 * a ParsedTag. NsEnv keeps a stack of such declaration vectors, one per push, and sort_attrs and
 * element_qname resolve prefixes against that stack. A lookup sees only scopes that have already
 * been pushed, so push and pop must pair up around each element. Prefixes, local names and URIs
 * are converted to UTF-8 lossily, so both sides of every lookup compare decoded text.
 */
#include "kivo_xmltree/node.h"

#include <algorithm>
#include <ranges>

#include "kivo_base/utf8.h"

namespace kivo_xmltree::node {
namespace {

constexpr std::string_view kXmlns = "xmlns";

// Declaration prefix of a key: "" for xmlns, p for xmlns:p, nothing otherwise.
std::optional<std::string_view> declared_prefix(std::string_view key) {
  if (key == kXmlns) return std::string_view();
  if (key.starts_with("xmlns:")) return key.substr(kXmlns.size() + 1);
  return std::nullopt;
}

// A value unescaped, or its raw text when a reference does not decode.
std::string decode_value(std::string_view raw) {
  // When unescaping fails, as with invalid UTF-8 or a lone &, the raw bytes are kept after lossy
  // conversion, so a bad value still yields an attribute.
  if (auto text = tree::unescape_value(raw)) return std::move(*text);
  return kivo::utf8::to_utf8_lossy(raw);
}

// Looks a prefix up in the scopes, innermost first, last declaration first.
std::optional<std::string_view> lookup(const NsEnv& env, std::string_view prefix) {
  // Reverse iteration lets an inner scope shadow an outer one, and a later duplicate in one scope
  // shadow an earlier one. The xml prefix is only a fallback, so an explicit declaration of it
  // wins.
  for (const auto& scope : std::views::reverse(env.scopes)) {
    for (const NsDecl& decl : std::views::reverse(scope)) {
      if (decl.prefix == prefix) return std::string_view(decl.uri);
    }
  }
  if (prefix == "xml") return kXmlNamespace;
  return std::nullopt;
}

}  // namespace

void NsEnv::push(std::vector<NsDecl> scope) { scopes.push_back(std::move(scope)); }

// Popping an empty stack does nothing instead of failing.
void NsEnv::pop() {
  if (!scopes.empty()) scopes.pop_back();
}

std::optional<std::string_view> NsEnv::resolve(std::string_view prefix) const { return lookup(*this, prefix); }

// Splits each key at its first colon. An unprefixed key is never looked up, so its uri stays empty
// even with a default namespace in scope. An unbound prefix also leaves uri empty, so take with an
// empty uri matches both cases. A key such as ":x" has an empty prefix and stays unresolved.
void SortedAttrs::resolve_rest(std::vector<CollectedAttr> collected, const NsEnv& env) {
  rest.reserve(rest.size() + collected.size());
  for (CollectedAttr& attr : collected) {
    const auto colon = attr.key.find(':');
    QName name;
    if (colon == std::string_view::npos) {
      name.local = kivo::utf8::to_utf8_lossy(attr.key);
    } else {
      const std::string_view prefix = attr.key.substr(0, colon);
      name.local = kivo::utf8::to_utf8_lossy(attr.key.substr(colon + 1));
      if (!prefix.empty()) {
        name.prefix = kivo::utf8::to_utf8_lossy(prefix);
        // Resolve by the decoded prefix, as the scopes hold decoded prefixes too.
        if (const auto uri = lookup(env, name.prefix)) name.uri = std::string(*uri);
      }
    }
    rest.push_back(Attr{std::move(name), std::move(attr.value)});
  }
}

// Removes and returns the first attribute matching both uri and local name, so a second take of
// the same name finds the next duplicate or nothing. Erasing keeps the order of the remaining
// attributes.
std::optional<std::string> SortedAttrs::take(std::string_view uri, std::string_view local) {
  const auto it = std::ranges::find_if(rest, [&](const Attr& a) { return a.name.uri == uri && a.name.local == local; });
  if (it == rest.end()) return std::nullopt;
  std::string value = std::move(it->value);
  rest.erase(it);
  return value;
}

std::vector<NsDecl> tag_ns_decls(const ParsedTag& tag) {
  std::vector<NsDecl> decls;
  for (const TagAttr& attr : tag.attrs) {
    if (const auto prefix = declared_prefix(attr.key)) {
      decls.push_back(NsDecl{kivo::utf8::to_utf8_lossy(*prefix), decode_value(attr.value)});
    }
  }
  return decls;
}

// Declarations go to xmlns_decls and every other attribute goes to rest. The reserve cannot
// underflow, because each counted declaration was taken from tag.attrs.
SortedAttrs sort_attrs(const ParsedTag& tag, const NsEnv& env) {
  SortedAttrs sorted;
  sorted.xmlns_decls = tag_ns_decls(tag);
  std::vector<CollectedAttr> collected;
  collected.reserve(tag.attrs.size() - sorted.xmlns_decls.size());
  for (const TagAttr& attr : tag.attrs) {
    if (declared_prefix(attr.key)) continue;
    collected.push_back(CollectedAttr{attr.key, decode_value(attr.value)});
  }
  sorted.resolve_rest(std::move(collected), env);
  return sorted;
}

// Unlike attributes, an unprefixed element name looks up the empty prefix, so a default xmlns in
// scope applies to it. An unbound prefix leaves uri empty.
QName element_qname(std::string_view qname, const NsEnv& env) {
  const auto [prefix, local] = tree::split_name(qname);
  QName name;
  name.prefix = kivo::utf8::to_utf8_lossy(prefix);
  name.local = kivo::utf8::to_utf8_lossy(local);
  if (const auto uri = lookup(env, name.prefix)) name.uri = std::string(*uri);
  return name;
}

}  // namespace kivo_xmltree::node

/*
 * Edits a numbering part by adding whole abstractNum and num elements as text rather than editing
 * its tree. NumberingPartEdit loads a part, or creates an empty one, and records the highest ids
 * already in use. serialize rewrites only the root element's bytes: it keeps the existing content,
 * appends the additions, and adds any namespace declarations they need. The definitions are cached
 * against the counts of additions and rebuilt from the serialized bytes when those counts change.
 * PartPlace chooses the package name and relationship target for a part that did not exist at
 * load.
 */
#include "kivo_doc/numbering_part.h"

#include <algorithm>
#include <limits>

#include "kivo_base/ascii.h"
#include "kivo_base/number.h"
#include "kivo_base/panic.h"
#include "kivo_doc/numbering_templates.h"
#include "kivo_wml/ns.h"
#include "kivo_xmltree/nsdecl.h"

namespace kivo_doc::numbering_part {

namespace {

namespace nsdecl = kivo_xmltree::nsdecl;

// The value read_part_id gives for a digit string too long for 64 bits; next_id refuses to go
// beyond it.
constexpr std::int64_t kMaxId = std::numeric_limits<std::int64_t>::max();

/// The prefixes that added definitions use, with their namespaces, in the order
/// their declarations are written.
struct PrefixNs {
  std::string_view prefix;
  std::string_view uri;
};
// The prefixes that the template texts write.
constexpr PrefixNs kAddedPrefixes[] = {
    {"w", kivo_wml::ns::W},
    {"w15", kivo_wml::ns::W15},
    {"w16cid", kivo_wml::ns::W16CID},
};

/// The length of the qualified name at the start of a start tag ("<" excluded).
std::size_t tag_name_len(std::string_view tag) {
  // Starts at 1 to skip "<" and stops at whitespace, ">" or "/"; for example, "<w:numbering
  // xmlns…" gives 11.
  std::size_t i = 1;
  while (i < tag.size() && tag[i] != ' ' && tag[i] != '>' && tag[i] != '/' && tag[i] != '\t' && tag[i] != '\n' &&
         tag[i] != '\r')
    ++i;
  return i - 1;
}

/// The added element with declarations of its own for the prefixes it uses that
/// the root binds to another namespace: without them its names would read as
/// elements of that other namespace.
std::string with_local_decls(std::string text, const std::vector<kivo_xmltree::node::NsDecl>& rebound) {
  // Only the rebound prefixes that this text uses are declared, in its first tag.
  std::vector<kivo_xmltree::node::NsDecl> decls;
  for (const auto& d : rebound)
    if (nsdecl::prefix_used_in(text, d.prefix)) decls.push_back(d);
  if (decls.empty()) return text;
  const std::size_t end = text.find('>');
  if (end == std::string::npos) return text;
  std::string tag = text.substr(0, end + 1);
  const std::size_t name_len = tag_name_len(tag);
  return nsdecl::insert_namespace_decls(std::move(tag), name_len, decls) + text.substr(end + 1);
}

// Part names compare ignoring one leading slash and ASCII case, so "/word/Numbering.xml" matches
// "word/numbering.xml".
bool same_part_name(std::string_view a, std::string_view b) {
  if (a.starts_with('/')) a.remove_prefix(1);
  if (b.starts_with('/')) b.remove_prefix(1);
  return kivo::ascii_iequals(a, b);
}

}  // namespace

// "+12" gives 12, while text with a sign of "-" or any non-digit gives 0, so such ids never raise
// the highest id.
std::int64_t read_part_id(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (!kivo::all_ascii_digits(digits)) return 0;
  if (auto v = kivo::parse_i64(digits)) return *v;
  return kMaxId;  // digits only, too many for 64 bits
}

// A part with only an XML declaration and an empty root. new_part marks it as one that saving must
// add to the package.
NumberingPartEdit NumberingPartEdit::new_minimal() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  xml += numbering_ops::templates::wrap_numbering_xml("");
  auto part = kivo_wml::numbering_part::NumberingPart::parse(std::move(xml));
  if (!part) kivo::panic("minimal_numbering_xml() là XML nội bộ hợp lệ, không phải dữ liệu thù địch");
  return NumberingPartEdit{.part = std::move(*part), .new_part = true};
}

// The highest ids come from every existing definition, so next_id yields ids above all of them.
std::expected<NumberingPartEdit, kivo_xmltree::XmlError> NumberingPartEdit::load(std::string bytes) {
  auto part = kivo_wml::numbering_part::NumberingPart::parse(std::move(bytes));
  if (!part) return std::unexpected(part.error());
  NumberingPartEdit edit{.part = std::move(*part)};
  for (const auto& [pos, a] : edit.part.numbering.value.abstract_nums)
    edit.highest_abstract_id = std::max(edit.highest_abstract_id, read_part_id(a.value.abstract_num_id));
  for (const auto& [pos, n] : edit.part.numbering.value.nums)
    edit.highest_num_id = std::max(edit.highest_num_id, read_part_id(n.value.num_id));
  return edit;
}

// Gives nullopt once the highest id reaches kMaxId, so an id never overflows.
std::optional<std::int64_t> NumberingPartEdit::next_id(std::int64_t highest) {
  if (highest == kMaxId) return std::nullopt;
  return highest + 1;
}

// Without additions, the loaded tree is written unchanged. With them, only the root element is
// replaced, by a patch.
std::string NumberingPartEdit::serialize() const {
  if (!has_additions()) return part.serialize();
  const auto& tree = part.tree;
  const auto root = tree.root();
  if (!root) kivo::panic("NumberingPartEdit: phần đã đọc luôn có phần tử gốc");
  auto [start, end] = tree.open_close_tag_bytes(*root);
  const auto tag = tree.read_tag(*root);
  // A self-closing root is split into an open tag and a closing tag that uses the root's own name,
  // or "w:numbering" when the tag cannot be read.
  if (end.empty()) {
    if (start.ends_with("/>")) start.replace(start.size() - 2, 2, ">");
    end = "</" + (tag ? tag->name : std::string("w:numbering")) + ">";
  }

  // A prefix the additions use is declared on the root when the root does not
  // declare it; when the root binds it to another namespace, each addition that
  // uses it declares it itself.
  std::vector<kivo_xmltree::node::NsDecl> root_decls;
  std::vector<kivo_xmltree::node::NsDecl> rebound;
  std::vector<std::string> newly_declared;
  for (const auto& [prefix, uri] : kAddedPrefixes) {
    auto used = [&](const auto& list) {
      return std::ranges::any_of(list, [&](const auto& e) { return nsdecl::prefix_used_in(e.second, prefix); });
    };
    // A prefix that no addition uses is left out entirely.
    if (!used(added_abstract) && !used(added_nums)) continue;
    const auto binding =
        tag ? nsdecl::xmlns_binding(tag->attrs, prefix) : nsdecl::Binding{};
    switch (binding.kind) {
      case nsdecl::BindingKind::NotDeclared:
        root_decls.push_back({std::string(prefix), std::string(uri)});
        newly_declared.emplace_back(prefix);
        break;
      case nsdecl::BindingKind::Declared:
        if (binding.uri != uri) rebound.push_back({std::string(prefix), std::string(uri)});
        break;
      // A binding that cannot be decoded is treated like a rebound prefix, so each addition that
      // uses it declares it itself.
      case nsdecl::BindingKind::Undecodable:
        rebound.push_back({std::string(prefix), std::string(uri)});
        break;
    }
  }
  if (!root_decls.empty()) {
    start = nsdecl::insert_namespace_decls(std::move(start), tag_name_len(start), root_decls);
    // The prefixes newly declared on the root are passed to extend_mc_ignorable along with the new
    // start tag.
    start = nsdecl::extend_mc_ignorable(std::move(start), newly_declared);
  }

  std::string bytes = std::move(start);
  // The root's existing content comes first, kept as raw bytes; then all added abstract
  // definitions, then all added nums, each in the order it was added.
  if (auto inner = tree.inner_raw(*root)) bytes += *inner;
  for (const auto& [id, text] : added_abstract) bytes += with_local_decls(text, rebound);
  for (const auto& [id, text] : added_nums) bytes += with_local_decls(text, rebound);
  bytes += end;
  kivo_xmltree::PatchMap patches;
  patches.emplace(*root, std::move(bytes));
  return tree.serialize_patched(patches);
}

namespace {

using DefsKey = std::pair<std::uint64_t, std::uint64_t>;

// The cache key is the pair of addition counts. A part without additions gets a sentinel pair, so
// its cached entry differs from any entry built with additions.
DefsKey defs_key(const NumberingPartEdit& edit) {
  constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
  if (!edit.has_additions()) return {kNone, kNone};
  return {edit.added_abstract.size(), edit.added_nums.size()};
}

/// The cached definitions, built when the cache holds another key.
std::expected<const kivo_numbering::ListDefs*, kivo_xmltree::XmlError> cached_defs(const NumberingPartEdit& edit) {
  const DefsKey key = defs_key(edit);
  if (edit.defs_cache && edit.defs_cache->first == key) return &edit.defs_cache->second;
  if (!edit.has_additions()) return &edit.defs_cache.emplace(key, kivo_numbering::ListDefs::from_part(edit.part)).second;
  auto reread = kivo_wml::numbering_part::NumberingPart::parse(edit.serialize());
  if (!reread) return std::unexpected(reread.error());
  return &edit.defs_cache.emplace(key, kivo_numbering::ListDefs::from_part(*reread)).second;
}

}  // namespace

// Returns a copy of the cached definitions, or the parse error.
std::expected<kivo_numbering::ListDefs, kivo_xmltree::XmlError> NumberingPartEdit::list_defs() const {
  auto defs = cached_defs(*this);
  if (!defs) return std::unexpected(defs.error());
  return **defs;
}

// The returned reference points into defs_cache, and it stays valid only until the cache is next
// rebuilt.
const kivo_numbering::ListDefs& NumberingPartEdit::defs() const {
  if (auto defs = cached_defs(*this)) return **defs;
  // Additions are checked when they are made, so this is not reached; should the
  // written part ever fail to read again, the loaded definitions stand.
  return defs_cache.emplace(defs_key(*this), kivo_numbering::ListDefs::from_part(part)).second;
}

// --- Where the part lives -----------------------------------------------------------

std::string PartPlace::new_part_name() const {
  // The folder is that of the main part; for example, "word/document.xml" gives "word/". The
  // candidates are "numbering.xml", then "numbering1.xml", "numbering2.xml" and so on.
  const std::size_t slash = main_part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : main_part.substr(0, slash + 1);
  auto is_free = [&](const std::string& name) {
    return std::ranges::none_of(taken, [&](const std::string& t) { return same_part_name(t, name); });
  };
  std::string name = folder + "numbering.xml";
  // One of taken.size() + 1 candidates is always free.
  for (std::size_t i = 1; !is_free(name) && i <= taken.size(); ++i) name = folder + "numbering" + std::to_string(i) + ".xml";
  return name;
}

// A loaded part keeps its own name; otherwise a free name is chosen.
std::string PartPlace::part_name() const { return loaded_name ? *loaded_name : new_part_name(); }

// Gives a target relative to the main part's folder when the name lies directly in that folder,
// and an absolute "/…" target otherwise. For example, with main "word/document.xml",
// "word/numbering.xml" gives "numbering.xml" and "custom/numbering.xml" gives
// "/custom/numbering.xml".
std::string PartPlace::target_of(std::string_view name) const {
  if (name.starts_with('/')) name.remove_prefix(1);
  const std::size_t slash = main_part.rfind('/');
  const std::string_view folder =
      slash == std::string::npos ? std::string_view() : std::string_view(main_part).substr(0, slash + 1);
  if (name.starts_with(folder) && name.substr(folder.size()).find('/') == std::string_view::npos)
    return std::string(name.substr(folder.size()));
  return "/" + std::string(name);
}

}  // namespace kivo_doc::numbering_part

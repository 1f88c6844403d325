// Checkbox ids: the ids in use and fresh random ones.
#include <chrono>
#include <random>

#include "kivo_base/number.h"
#include "kivo_doc/checkbox.h"
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace checkbox::id_pool {

namespace {

std::uint64_t mix64(std::uint64_t x) {
  // The finaliser of SplitMix64: every input bit reaches every output bit.
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

/// The local name of an element from its start-tag bytes, without lexing the attributes.
std::string_view tag_local_name(std::string_view tag) {
  if (tag.size() < 2 || tag[0] != '<') return {};
  std::size_t end = 1;
  while (end < tag.size() && tag[end] != ' ' && tag[end] != '\t' && tag[end] != '\n' && tag[end] != '\r' &&
         tag[end] != '/' && tag[end] != '>')
    ++end;
  std::string_view name = tag.substr(1, end - 1);
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

std::int32_t random_id() {
  thread_local std::mt19937_64 keys{std::random_device{}()};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  const std::uint64_t t = ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
  const std::uint64_t k0 = keys();
  const std::uint64_t k1 = keys();
  const std::uint64_t h = mix64(mix64(t ^ k0) + k1);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(h));
}

std::int32_t fresh_id(const std::unordered_set<std::int32_t>& used) {
  std::int32_t id = random_id();
  for (int draw = 1; draw < 64 && used.contains(id); ++draw) id = random_id();
  // A set this crowded is hostile or absurd; walking on from the last draw still
  // finds a free id, since the set cannot hold all 2^32 values.
  while (used.contains(id)) id = static_cast<std::int32_t>(static_cast<std::uint32_t>(id) + 1u);
  return id;
}

void collect_ids(const kivo_xmltree::XmlTree& tree, std::unordered_set<std::int32_t>& out) {
  const auto n = static_cast<std::uint32_t>(tree.elems().size());
  for (std::uint32_t i = 0; i < n; ++i) {
    const kivo_xmltree::NodeId id{i};
    if (tag_local_name(tree.start_tag_bytes(id)) != "id") continue;
    const auto tag = tree.read_tag(id);
    if (!tag) continue;
    const auto val = tag->attr("val");
    if (!val) continue;
    const auto v = kivo::parse_i64(*val);
    if (v && *v >= INT32_MIN && *v <= INT32_MAX) out.insert(static_cast<std::int32_t>(*v));
  }
}

}  // namespace checkbox::id_pool

namespace {

void collect_new_ids(const std::vector<model::ParaEntry>& items, std::unordered_set<std::int32_t>& out) {
  for (const auto& [pos, item] : items) {
    if (const auto* box = std::get_if<model::SdtCheckbox>(&item)) {
      if (box->new_id) out.insert(*box->new_id);
    } else if (const auto* link = std::get_if<Node<model::Hyperlink>>(&item)) {
      collect_new_ids(link->value.items, out);
    }
  }
}

}  // namespace

std::unordered_set<std::int32_t> EditDoc::existing_ids_live() const {
  std::unordered_set<std::int32_t> used;
  checkbox::id_pool::collect_ids(tree(), used);
  // Header and footer parts: a checkbox id must not repeat one used there either.
  std::unordered_set<const std::string*> seen;
  for (const auto* map : {&m_parts.hf.loaded, &m_parts.hf.current})
    for (const auto& [name, bytes] : *map) {
      if (!bytes || !seen.insert(bytes.get()).second) continue;
      if (auto part = kivo_xmltree::XmlTree::parse(*bytes)) checkbox::id_pool::collect_ids(*part, used);
    }
  for (const auto& slot : m_slots)
    for (const auto& para : slot.paras) collect_new_ids(para.value.items, used);
  return used;
}

}  // namespace kivo_doc

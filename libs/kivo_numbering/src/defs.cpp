/*
 * Builds the effective nine levels of each list instance. `from_part` first reads every abstract
 * level once into one vector. It then maps each abstract id to nine pointers into that vector. For
 * each num, it merges every level with the replacement level of its lvlOverride through
 * `build_level`. That merge takes the replacement's value for each field that has one and the
 * abstract level's otherwise. `NumFmt` turns a numFmt value into a kind and back into a debug
 * name, and `ListDefs::lvl` is the bounds-checked lookup that counting and formatting use.
 */
#include "kivo_numbering/defs.h"

#include "kivo_base/debug_text.h"
#include "kivo_numbering/numbering_part.h"
#include "levels.h"
#include "kivo_xmltree/tag.h"

namespace kivo_numbering::defs {

namespace {

using Lvl = detail::LvlValues;
namespace wm = kivo_wml::model;

constexpr std::uint32_t kMaxLvlRestart = 8;

// The 1 is the value an unreadable text gives, matching the default of `LvlDef::start`; a readable
// value is held within 0..kMaxStart.
std::uint32_t read_start(const std::string& text) { return kivo_xmltree::tree::u32_or(text, 1, 0, kMaxStart); }

LvlJc read_jc(std::string_view v) {
  // ECMA-376 17.18.44 ST_Jc: start and end are the bidi-aware names of left and
  // right; markers are laid out left to right, so end is right.
  if (v == "center") return LvlJc::Center;
  // Every other value, including start, left and unknown ones, falls through to Left.
  if (v == "right" || v == "end") return LvlJc::Right;
  return LvlJc::Left;
}

LvlSuff read_suff(std::string_view v) {
  // Any value other than these two, unknown ones included, keeps the default Tab.
  if (v == "nothing") return LvlSuff::Nothing;
  if (v == "space") return LvlSuff::Space;
  return LvlSuff::Tab;
}

/// The value of a level field: the replacement level's when it has one, else the
/// abstract level's.
template <typename T>
const std::optional<T>& pick(const Lvl* r, const Lvl* a, std::optional<T> Lvl::*field) {
  // Static so that the reference returned for "neither level" outlives the call.
  static const std::optional<T> kNone;
  // A replacement level wins field by field, only where it sets the field. For example, a
  // replacement with a start but no numFmt still takes the abstract level's numFmt.
  if (r && (r->*field)) return r->*field;
  if (a) return a->*field;
  return kNone;
}

LvlDef build_level(const kivo_xmltree::XmlTree& tree, const Lvl* a, const wm::LvlOverride* o, const Lvl* r) {
  LvlDef def;
  if (const auto& v = pick(r, a, &Lvl::start)) def.start = read_start(*v);
  if (const auto& v = pick(r, a, &Lvl::num_fmt)) def.num_fmt = NumFmt::from_val(*v);
  // An outer value alone does not set the text. A replacement lvlText without a val still fills
  // the outer optional, so it wins over the abstract text and leaves `lvl_text` empty.
  if (const auto& v = pick(r, a, &Lvl::lvl_text); v && *v) def.lvl_text = **v;
  if (const auto& v = pick(r, a, &Lvl::lvl_jc)) def.jc = read_jc(*v);
  if (const auto& v = pick(r, a, &Lvl::suff)) def.suff = read_suff(*v);
  // Any other value, such as "true" or "1", turns legal numbering on.
  if (const auto& v = pick(r, a, &Lvl::is_lgl)) def.is_lgl = !(*v == "false" || *v == "off" || *v == "0");
  // The value is held within 0..8, and a value that does not read gives 0. The counter keeps a
  // deeper level running when this is at most the level being counted.
  if (const auto& v = pick(r, a, &Lvl::lvl_restart))
    def.lvl_restart = static_cast<std::uint8_t>(kivo_xmltree::tree::u32_or(*v, 0, 0, kMaxLvlRestart));
  def.rpr = pick(r, a, &Lvl::r_pr);
  // The restart value comes from lvlOverride itself, not from its replacement lvl, and uses the
  // same range as start. The counter prefers it over `start`.
  if (o && o->start_override) def.start_override = read_start(*o->start_override);

  // Indentation is merged field by field, unlike NumberingPart::ind_of.
  std::optional<kivo_style::ParaPatch> r_ind = r ? lvl_ind(tree, r->id) : std::nullopt;
  std::optional<kivo_style::ParaPatch> a_ind = a ? lvl_ind(tree, a->id) : std::nullopt;
  // Indentation is merged per field: the replacement's value when set, else the abstract level's.
  // With the abstract at left 720 and hanging 360, and the replacement at left 1440 only, the
  // result is left 1440 and hanging 360.
  auto field = [&](std::optional<float> kivo_style::ParaPatch::*f) {
    if (r_ind && (*r_ind).*f) return (*r_ind).*f;
    if (a_ind) return (*a_ind).*f;
    return std::optional<float>();
  };
  def.ind.ind_left = field(&kivo_style::ParaPatch::ind_left);
  def.ind.ind_right = field(&kivo_style::ParaPatch::ind_right);
  def.ind.first_line = field(&kivo_style::ParaPatch::first_line);
  def.ind.hanging = field(&kivo_style::ParaPatch::hanging);
  return def;
}

}  // namespace

NumFmt NumFmt::from_val(std::string_view val) {
  struct Entry {
    std::string_view val;
    NumFmtKind kind;
  };
  // Compared exactly, so "Decimal" or "upperroman" become Other with the text kept.
  static constexpr Entry kTable[] = {
      {"decimal", NumFmtKind::Decimal},         {"decimalZero", NumFmtKind::DecimalZero},
      {"upperRoman", NumFmtKind::UpperRoman},   {"lowerRoman", NumFmtKind::LowerRoman},
      {"upperLetter", NumFmtKind::UpperLetter}, {"lowerLetter", NumFmtKind::LowerLetter},
      {"ordinal", NumFmtKind::Ordinal},         {"cardinalText", NumFmtKind::CardinalText},
      {"ordinalText", NumFmtKind::OrdinalText}, {"bullet", NumFmtKind::Bullet},
      {"none", NumFmtKind::None},
  };
  for (const Entry& e : kTable)
    if (e.val == val) return NumFmt{e.kind, {}};
  return NumFmt{NumFmtKind::Other, std::string(val)};
}

std::string NumFmt::debug_name() const {
  switch (kind) {
    case NumFmtKind::Decimal: return "Decimal";
    case NumFmtKind::DecimalZero: return "DecimalZero";
    case NumFmtKind::UpperRoman: return "UpperRoman";
    case NumFmtKind::LowerRoman: return "LowerRoman";
    case NumFmtKind::UpperLetter: return "UpperLetter";
    case NumFmtKind::LowerLetter: return "LowerLetter";
    case NumFmtKind::Ordinal: return "Ordinal";
    case NumFmtKind::CardinalText: return "CardinalText";
    case NumFmtKind::OrdinalText: return "OrdinalText";
    case NumFmtKind::Bullet: return "Bullet";
    case NumFmtKind::None: return "None";
    case NumFmtKind::Other: {
      std::string out = "Other(";
      kivo::append_debug_quoted(out, other);
      out += ')';
      return out;
    }
  }
  // The switch names every enumerator, so this is reached only for a value outside them.
  return "Other";
}

std::optional<std::string> LvlDef::family() const {
  // None when the rPr, its rFonts or the ascii name is absent.
  if (!rpr || !rpr->fonts) return std::nullopt;
  return rpr->fonts->ascii;
}

ListDefs ListDefs::from_part(const kivo_wml::numbering_part::NumberingPart& part) {
  // Every level's values once, in the order of the model; the slots point into them.
  std::vector<Lvl> abstract_levels;
  for (const auto& [apos, a] : part.numbering.value.abstract_nums)
    for (const auto& [lpos, lvl] : a.value.levels) abstract_levels.push_back(detail::lvl_values(part.tree, lvl));

  using Slots = std::array<const Lvl*, 9>;
  std::unordered_map<std::int64_t, Slots> abstracts;
  // `next` is the index of the current abstract's first level in `abstract_levels`. It is advanced
  // before the `continue`, so abstracts without a usable id keep the later ones aligned.
  std::size_t next = 0;
  for (const auto& [apos, a] : part.numbering.value.abstract_nums) {
    auto id = read_num_id(a.value.abstract_num_id);
    const std::size_t first = next;
    next += a.value.levels.size();
    if (!id) continue;
    // With a repeated abstract id, the later definition replaces only the levels it defines, and
    // the earlier one's other levels stay.
    Slots& slots = abstracts.try_emplace(*id).first->second;  // a repeated id fills the same slots
    for (std::size_t i = 0; i < a.value.levels.size(); ++i)
      if (auto level = read_ilvl(a.value.levels[i].second.value.ilvl)) slots[*level] = &abstract_levels[first + i];
  }

  ListDefs out;
  for (const auto& [npos, n] : part.numbering.value.nums) {
    auto id = read_num_id(n.value.num_id);
    auto abstract_id = read_num_id(n.value.abstract_num_id);
    // A num is skipped when it lacks a readable id or abstract id, or when its abstract is
    // unknown. `lvl()` then finds nothing for that numId.
    if (!id || !abstract_id) continue;
    auto abstract = abstracts.find(*abstract_id);
    if (abstract == abstracts.end()) continue;
    std::array<const wm::LvlOverride*, 9> overrides{};
    for (const auto& [opos, o] : n.value.lvl_overrides)
      if (auto level = read_ilvl(o.value.ilvl)) overrides[*level] = &o.value;
    LvlSlots slots;
    for (std::size_t l = 0; l < 9; ++l) {
      const Lvl* a = abstract->second[l];
      const wm::LvlOverride* o = overrides[l];
      std::optional<Lvl> r;
      // `r` is only read inside `build_level`, which copies its values, so the local may end with
      // this iteration.
      if (o && o->lvl) r = detail::lvl_values(part.tree, *o->lvl);
      if (!a && !r) continue;  // a startOverride alone does not define a level
      slots[l] = build_level(part.tree, a, o, r ? &*r : nullptr);
    }
    // A repeated numId takes the levels of the last num with that id.
    out.lists.insert_or_assign(*id, std::move(slots));
  }
  return out;
}

const LvlDef* ListDefs::lvl(std::int64_t num_id, std::uint8_t level) const {
  // Checked first so the array below is never indexed past its nine slots.
  if (level > 8) return nullptr;
  auto it = lists.find(num_id);
  if (it == lists.end() || !it->second[level]) return nullptr;
  return &*it->second[level];
}

}  // namespace kivo_numbering::defs

// The typed model of the numbering part (w:numbering): abstract list definitions
// with their levels, and the lists that name them with their level overrides.
//
// Every value is the attribute text as it stood (references resolved): levels,
// ids, start values and format words are not parsed or checked, duplicates are not
// detected. Every typed child records its position; everything the model does not
// interpret is a kept child of its enclosing Node, so the part is written back
// whole by the numbering writer.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_wml/model/ctx.h"
#include "kivo_wml/model/ppr.h"
#include "kivo_wml/model/rpr.h"
#include "kivo_xmltree/error.h"

namespace kivo_wml::model::numbering {

/// Simple typed children of abstractNum; the numbers index the writer's tables.
enum class AbstractNumField : std::uint8_t { Nsid = 0, MultiLevelType = 1, Tmpl = 2, StyleLink = 3, NumStyleLink = 4 };
inline constexpr std::size_t kAbstractNumFieldCount = 5;

/// Typed children of lvl, in the order the writer considers new ones.
enum class LvlField : std::uint8_t {
  Start = 0, NumFmt = 1, LvlRestart = 2, PStyle = 3, IsLgl = 4, Suff = 5, LvlText = 6, LvlJc = 7, PPr = 8, RPr = 9
};
inline constexpr std::size_t kLvlFieldCount = 10;

/// The element names of the fields.
std::string_view abstract_num_field_name(AbstractNumField field);
std::string_view lvl_field_name(LvlField field);

struct Lvl {
  std::string ilvl;                       // w:ilvl (a level without it is not typed)
  std::optional<std::string> tplc;        // w:tplc
  std::optional<std::string> tentative;   // w:tentative
  std::optional<std::string> start;
  std::optional<std::string> num_fmt;
  std::optional<std::string> lvl_restart;
  std::optional<std::string> p_style;
  std::optional<std::string> is_lgl;
  std::optional<std::string> suff;
  /// Absent; present without a value (written as a bare lvlText); present with the text.
  std::optional<std::optional<std::string>> lvl_text;
  std::optional<std::string> lvl_jc;
  std::optional<Node<PPr>> p_pr;
  std::optional<Node<RPr>> r_pr;
  std::vector<std::pair<SourcePos, LvlField>> field_order;  // fields read from children, in source order

  /// True when the field holds a value.
  bool has(LvlField field) const;

  friend bool operator==(const Lvl&, const Lvl&) = default;
};

struct AbstractNum {
  std::string abstract_num_id;                                  // w:abstractNumId; empty when absent
  std::optional<std::string> restart_numbering_after_break;     // w15:restartNumberingAfterBreak
  std::optional<std::string> nsid;
  std::optional<std::string> multi_level_type;
  std::optional<std::string> tmpl;
  std::optional<std::string> style_link;
  std::optional<std::string> num_style_link;
  std::vector<std::pair<SourcePos, Node<Lvl>>> levels;          // typed lvl children, in source order
  std::vector<std::pair<SourcePos, AbstractNumField>> field_order;

  const std::optional<std::string>& field(AbstractNumField f) const;

  friend bool operator==(const AbstractNum&, const AbstractNum&) = default;
};

struct LvlOverride {
  std::string ilvl;                           // w:ilvl; empty when absent
  std::optional<std::string> start_override;  // w:val of startOverride
  std::optional<Node<Lvl>> lvl;               // the first typable lvl

  friend bool operator==(const LvlOverride&, const LvlOverride&) = default;
};

struct Num {
  std::string num_id;                 // w:numId; empty when absent
  std::string abstract_num_id;        // w:val of abstractNumId; empty when none was typed
  SourcePos abstract_num_id_pos = 0;  // position of that child; 0 when none
  std::vector<std::pair<SourcePos, Node<LvlOverride>>> lvl_overrides;
  std::optional<std::string> durable_id;  // w16cid:durableId

  friend bool operator==(const Num&, const Num&) = default;
};

struct Numbering {
  std::vector<std::pair<SourcePos, Node<AbstractNum>>> abstract_nums;  // in document order
  std::vector<std::pair<SourcePos, Node<Num>>> nums;                   // in document order

  /// Builds the model of a parsed numbering part. Errors: NotWmlDocument when the
  /// part has no root, its root tag cannot be read or the root is not w:numbering.
  [[nodiscard]] static std::expected<Node<Numbering>, kivo_xmltree::XmlError> build(const XmlTree& tree);

  friend bool operator==(const Numbering&, const Numbering&) = default;
};

/// Builds an opened abstractNum (scope pushed by the caller). Never fails.
Node<AbstractNum> build_abstract_num(Ctx& ctx, NodeId id, SortedAttrs attrs);
/// Builds an opened lvl; nothing when it cannot be typed whole (no w:ilvl, another
/// attribute or a declaration of its own), and it then stays a kept child.
std::optional<Node<Lvl>> build_lvl(Ctx& ctx, NodeId id, SortedAttrs attrs);
/// Builds an opened num. Never fails.
Node<Num> build_num(Ctx& ctx, NodeId id, SortedAttrs attrs);
/// Takes an lvlText child into `lvl`; false when it has to stay kept.
bool take_lvl_text(SortedAttrs& attrs, Lvl& lvl, SourcePos pos);

}  // namespace kivo_wml::model::numbering

namespace kivo_wml::model {
using numbering::AbstractNum;
using numbering::Lvl;
using numbering::LvlOverride;
using numbering::Num;
using numbering::Numbering;
}  // namespace kivo_wml::model

// The numbering part (ECMA-376 17.9 numbering) read into typed records: abstract
// definitions, list instances and their level overrides, each value the text as
// written. This is what the list readers (NumberingPart, ListDefs) are built from.
//
// Elements are matched by local name. A level's child is taken when it carries a
// val (the first such child of each name); a child without val reads as absent.
// An AlternateContent among a level's children is read through its Fallback.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_wml/model/rpr.h"
#include "kivo_xmltree/error.h"
#include "kivo_xmltree/tree.h"

namespace kivo_numbering::source {

/// w:lvlText: its val may be absent.
struct LvlText {
  std::optional<std::string> val;

  friend bool operator==(const LvlText&, const LvlText&) = default;
};

/// One w:lvl.
struct Lvl {
  std::optional<std::string> ilvl;          // ilvl attribute
  std::optional<std::string> start;         // val of each child, as written
  std::optional<std::string> num_fmt;
  std::optional<std::string> lvl_restart;
  std::optional<std::string> is_lgl;
  std::optional<std::string> suff;
  std::optional<std::string> lvl_jc;
  std::optional<LvlText> lvl_text;
  std::optional<kivo_wml::model::RPr> r_pr;  // the first rPr, typed
  kivo_xmltree::NodeId id{};                 // the lvl element; its pPr/ind is read from the tree

  friend bool operator==(const Lvl&, const Lvl&) = default;
};

/// One w:abstractNum.
struct AbstractNum {
  std::optional<std::string> abstract_num_id;  // abstractNumId attribute
  std::vector<Lvl> lvls;                       // in document order

  friend bool operator==(const AbstractNum&, const AbstractNum&) = default;
};

/// One w:lvlOverride.
struct LvlOverride {
  std::optional<std::string> ilvl;            // ilvl attribute
  std::optional<std::string> start_override;  // val of startOverride
  std::optional<Lvl> lvl;                     // the replacement level

  friend bool operator==(const LvlOverride&, const LvlOverride&) = default;
};

/// One w:num.
struct Num {
  std::optional<std::string> num_id;           // numId attribute
  std::optional<std::string> abstract_num_id;  // val of the abstractNumId child
  std::vector<LvlOverride> overrides;          // in document order

  friend bool operator==(const Num&, const Num&) = default;
};

struct Numbering {
  std::vector<AbstractNum> abstract_nums;  // in document order
  std::vector<Num> nums;                   // in document order

  friend bool operator==(const Numbering&, const Numbering&) = default;
};

/// The parsed part: its tree and the records built over it.
struct NumberingSource {
  kivo_xmltree::XmlTree tree;
  Numbering numbering;

  /// Parses the part's bytes. The XmlTree::parse error unchanged; a tree without
  /// root element gives no definitions.
  [[nodiscard]] static std::expected<NumberingSource, kivo_xmltree::XmlError> parse(std::string bytes);
};

}  // namespace kivo_numbering::source

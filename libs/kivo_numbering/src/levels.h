// The values of one level as the list readers use them: the typed values of the
// Word model, completed from the Fallback branch of an AlternateContent among the
// level's kept children (Word wraps a custom numFmt in a Choice that needs its 2010
// extensions, with the standard form in the Fallback; ECMA-376 Part 3, §10.2).
#pragma once

#include <optional>
#include <string>

#include "kivo_wml/model/numbering.h"

namespace kivo_numbering::detail {

struct LvlValues {
  std::optional<std::string> start;
  std::optional<std::string> num_fmt;
  std::optional<std::string> lvl_restart;
  std::optional<std::string> is_lgl;
  std::optional<std::string> suff;
  std::optional<std::string> lvl_jc;
  std::optional<std::optional<std::string>> lvl_text;  // present, with its val when it has one
  std::optional<kivo_wml::model::RPr> r_pr;
  kivo_xmltree::NodeId id{};                           // the lvl element; its pPr/ind is read from the tree
};

LvlValues lvl_values(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<kivo_wml::model::Lvl>& lvl);

}  // namespace kivo_numbering::detail

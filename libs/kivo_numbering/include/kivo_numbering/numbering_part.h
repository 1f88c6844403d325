// The indentation that list levels give paragraphs, and the paragraph resolution
// that adds it as the numbering layer of the cascade (between the paragraph
// style chain and the direct formatting).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "kivo_style/patch.h"
#include "kivo_style/props.h"
#include "kivo_style/sheet.h"
#include "kivo_wml/numbering_part.h"

namespace kivo_numbering {

/// Identifier and level numbers of the numbering part: an unsigned decimal (optional
/// "+"), 0 when it does not read, held at 2147483647 (ids) or 8 (levels). Absent
/// for an absent or empty text, which makes the element skipped.
std::optional<std::int64_t> read_num_id(const std::optional<std::string>& text);
std::optional<std::int64_t> read_ilvl(const std::optional<std::string>& text);

/// The indentation of a lvl element: its pPr/ind (left or start, right or end,
/// firstLine, hanging). None without pPr/ind; an empty patch when no value is usable.
std::optional<kivo_style::ParaPatch> lvl_ind(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId lvl);

struct NumberingPart {
  std::map<std::int64_t, std::int64_t> nums;                                           // numId -> abstractNumId
  std::map<std::pair<std::int64_t, std::int64_t>, kivo_style::ParaPatch> override_ind;  // (numId, ilvl)
  std::map<std::pair<std::int64_t, std::int64_t>, kivo_style::ParaPatch> abstract_ind;  // (abstractNumId, ilvl)

  /// Reads the numbering part's bytes; the empty part when they cannot be read.
  static NumberingPart parse(std::string_view bytes);
  /// The same from an already parsed part.
  static NumberingPart from_source(const kivo_wml::numbering_part::NumberingPart& part);

  /// The indentation of a list level: the instance's replacement level whole when it
  /// has one, else the abstract level's. Levels outside 0..8 find nothing.
  std::optional<kivo_style::ParaPatch> ind_of(std::int64_t num_id, std::int64_t ilvl) const;

  /// Resolves a paragraph with its list level's indentation; the flag tells whether
  /// a numbering layer was applied.
  std::pair<kivo_style::ParaProps, bool> resolve_para(const kivo_style::StyleSheet& sheet,
                                                      std::optional<std::string_view> style_id,
                                                      const kivo_style::ParaPatch* direct) const;
};

}  // namespace kivo_numbering

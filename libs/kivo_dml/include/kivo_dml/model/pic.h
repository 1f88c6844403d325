// A picture (ECMA-376 Part 1, pic).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "kivo_dml/model/ctx.h"
#include "kivo_dml/model/sp_pr.h"

namespace kivo_dml::model::pic {

struct Pic {
  Node<sp_pr::SpPr> sp_pr{{}, kNoNode, {}, {}, {}};  // the default SpPr when there is no readable spPr
  std::optional<std::string> embed;                 // relationship id of the embedded image
  std::optional<std::string> link;                  // relationship id of a linked image
  std::optional<std::array<std::int32_t, 4>> src_rect;  // l, t, r, b cropped, thousandths of a percent
  friend bool operator==(const Pic&, const Pic&) = default;
};

/// Reads a pic:pic; never fails.
Node<Pic> parse_pic(Ctx& ctx, NodeId id);

}  // namespace kivo_dml::model::pic

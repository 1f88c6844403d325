// A 2D transform (ECMA-376 Part 1, xfrm): offset, extent, rotation, flips,
// and a group's child offset and extent. Lengths in EMU, angles in 60000ths of a degree.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo_dml/model/ctx.h"

namespace kivo_dml::model::xfrm {

struct Offset {
  std::int64_t x = 0, y = 0;
  friend bool operator==(const Offset&, const Offset&) = default;
};

struct Extent {
  std::int64_t cx = 0, cy = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

struct Xfrm {
  Offset off;                       // (0, 0) without an off child
  Extent ext;                       // (0, 0) without an ext child
  std::int32_t rot = 0;
  bool flip_h = false;
  bool flip_v = false;
  std::optional<Offset> ch_off;     // group transforms
  std::optional<Extent> ch_ext;
  friend bool operator==(const Xfrm&, const Xfrm&) = default;
};

/// Reads an a:xfrm; none only when its start tag cannot be read.
std::optional<Node<Xfrm>> parse_xfrm(Ctx& ctx, NodeId id);

}  // namespace kivo_dml::model::xfrm

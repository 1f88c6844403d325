// Text body properties of a wordprocessing shape (ECMA-376 Part 1, bodyPr).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kivo_dml::model::txbx {

enum class TextAnchor : std::uint8_t { T, Ctr, B, Just, Dist };

enum class AutofitKind : std::uint8_t {
  None,    // no autofit element, or noAutofit
  Normal,  // normAutofit
  Shape,   // spAutoFit
};

struct Autofit {
  AutofitKind kind = AutofitKind::None;
  std::int32_t font_scale = 100000;    // Normal only, thousandths of a percent
  std::int32_t ln_spc_reduction = 0;   // Normal only
  friend bool operator==(const Autofit&, const Autofit&) = default;
};

struct BodyPr {
  std::int64_t l_ins = 91440;  // EMU: 0.1 inch at the sides
  std::int64_t t_ins = 45720;  // 0.05 inch at top and bottom
  std::int64_t r_ins = 91440;
  std::int64_t b_ins = 45720;
  TextAnchor anchor = TextAnchor::T;
  bool anchor_ctr = false;
  bool wrap = true;
  std::optional<std::string> vert;  // as written
  bool upright = false;
  Autofit autofit;
  friend bool operator==(const BodyPr&, const BodyPr&) = default;
};

}  // namespace kivo_dml::model::txbx

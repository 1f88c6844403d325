/*
 * Tests the 64-bit packing of Effect. The kind tag sits in the low byte, the flag in bit 8, and
 * the float amount's bit pattern in the upper 32 bits. Decoding must round-trip every kind, and it
 * must refuse unknown tags or any set bit from 16 to 31.
 */
#include "viewer_shell/effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace viewer::shell::effect {
namespace {

TEST(Effect, EncodeDecodeRoundTrip) {
  struct Case {
    Effect e;
    std::uint64_t bits;
  };
  // Each expected value is built as tag | flag << 8 | amount bits << 32.
  const Case cases[] = {
      {Effect::of(EffectKind::None), 0},
      {Effect::of(EffectKind::Edited), 1},
      {Effect::copy(/*cut=*/true), 18 | (1u << 8)},
      {Effect::copy(/*cut=*/false), 18},
      {Effect::rejected(/*character=*/true), 21 | (1u << 8)},
      {Effect::zoom_by(1.15f), 12 | (std::uint64_t{0x3F933333} << 32)},
      {Effect::zoom_to(1.0f), 13 | (std::uint64_t{0x3F800000} << 32)},
      {Effect::scroll_pages(-0.9f), 15 | (std::uint64_t{0xBF666666} << 32)},
      {Effect::of(EffectKind::Rejected), 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(name(c.e.kind));
    EXPECT_EQ(c.e.encode(), c.bits);
    const auto back = Effect::decode(c.bits);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.e);
  }
  // Every tag is tried with the flag set on odd tags and an amount of tag / 3, so decode keeps
  // both fields whatever the kind.
  for (std::uint8_t tag = 0; tag < kEffectKindCount; ++tag) {
    const Effect e{static_cast<EffectKind>(tag), tag % 2 == 1, static_cast<float>(tag) / 3.0f};
    EXPECT_EQ(Effect::decode(e.encode()), e) << int(tag);
  }
}

TEST(Effect, DecodeRefusesUnknownTagsAndStrayBits) {
  EXPECT_FALSE(Effect::decode(22));
  EXPECT_FALSE(Effect::decode(255));
  // Bits 16 and 31 lie between the flag byte and the amount, where no field is stored.
  EXPECT_FALSE(Effect::decode(1 | (std::uint64_t{1} << 16)));
  EXPECT_FALSE(Effect::decode(1 | (std::uint64_t{1} << 31)));
  // Only the flag byte's lowest bit is read.
  const auto e = Effect::decode(18 | (std::uint64_t{0xFE} << 8));
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->flag);
  // A NaN amount survives the trip bit for bit.
  const Effect nan{EffectKind::ZoomTo, false, std::numeric_limits<float>::quiet_NaN()};
  EXPECT_EQ(Effect::decode(nan.encode()), nan);
}

}  // namespace
}  // namespace viewer::shell::effect

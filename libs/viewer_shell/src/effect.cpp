/*
 * Packs an Effect into one 64-bit word and back, compares effects by that packing, and gives each
 * effect kind a printable name. encode puts the kind in the low byte, the flag in bit 8 and the
 * raw bits of the float amount in bits 32–63. decode rejects a tag at or past the kind count and
 * any set bit in 16–31. Equality and round trips therefore work on exact bits rather than on float
 * values.
 */
#include "viewer_shell/effect.h"

#include <bit>
#include <cstring>

#include "kivo_base/panic.h"

namespace viewer::shell::effect {

std::uint64_t Effect::encode() const {
  // bit_cast keeps the exact float bits, so NaN payloads and -0.0 survive a round trip; for
  // example 1.0f lands as 0x3F800000 in the top half.
  const std::uint64_t amount_bits = std::bit_cast<std::uint32_t>(amount);
  return static_cast<std::uint64_t>(kind) | (static_cast<std::uint64_t>(flag ? 1 : 0) << 8) | (amount_bits << 32);
}

std::optional<Effect> Effect::decode(std::uint64_t bits) {
  const auto tag = static_cast<std::uint8_t>(bits & 0xFF);
  // A tag of kEffectKindCount or more, or any bit set in 16–31, yields nullopt instead of an
  // Effect with an out-of-range kind.
  if (tag >= kEffectKindCount || ((bits >> 16) & 0xFFFF) != 0) return std::nullopt;
  Effect e;
  e.kind = static_cast<EffectKind>(tag);
  e.flag = ((bits >> 8) & 1) != 0;
  // The top 32 bits become the amount again unchanged, which is what lets operator== treat a
  // decoded effect as equal to its source.
  e.amount = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
  return e;
}

bool operator==(const Effect& a, const Effect& b) {
  // Bitwise, so that an effect equals its own decoded form even for a NaN amount.
  return a.encode() == b.encode();
}

std::string_view name(EffectKind k) {
  switch (k) {
    case EffectKind::None: return "None";
    case EffectKind::Edited: return "Edited";
    case EffectKind::CaretMoved: return "CaretMoved";
    case EffectKind::Quit: return "Quit";
    case EffectKind::OpenFile: return "OpenFile";
    case EffectKind::FindOpen: return "FindOpen";
    case EffectKind::InstallThemeFile: return "InstallThemeFile";
    case EffectKind::InstallUpdate: return "InstallUpdate";
    case EffectKind::Save: return "Save";
    case EffectKind::SaveAs: return "SaveAs";
    case EffectKind::NewDocument: return "NewDocument";
    case EffectKind::CloseDocument: return "CloseDocument";
    case EffectKind::ZoomBy: return "ZoomBy";
    case EffectKind::ZoomTo: return "ZoomTo";
    case EffectKind::ZoomAuto: return "ZoomAuto";
    case EffectKind::ScrollPages: return "ScrollPages";
    case EffectKind::ScrollToTop: return "ScrollToTop";
    case EffectKind::ScrollToEnd: return "ScrollToEnd";
    case EffectKind::Copy: return "Copy";
    case EffectKind::Paste: return "Paste";
    case EffectKind::ApplyDocDefaults: return "ApplyDocDefaults";
    case EffectKind::Rejected: return "Rejected";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an unchecked
  // byte.
  kivo::panic("EffectKind không hợp lệ");
}

}  // namespace viewer::shell::effect

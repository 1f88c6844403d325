// An mc:AlternateContent element kept whole, with the branch the
// markup-compatibility rules choose for this consumer.
#pragma once

#include <cstddef>
#include <optional>

#include "kivo_mce/mce.h"
#include "kivo_wml/model/ctx.h"

namespace kivo_wml::model {

struct AltContent {
  kivo_mce::Chosen chosen;       // the branch to use
  std::size_t branch_count = 0;  // Choice branches the scan found (0 when no block was found)
  NodeId node{};                 // the mc:AlternateContent element
  bool has_fallback = false;     // the scan found an mc:Fallback

  friend bool operator==(const AltContent&, const AltContent&) = default;
};

/// Ties an mc:AlternateContent element to its scanned block by byte span. Nothing
/// when one of its tags was replaced by an edit; Chosen::Nothing with no branches
/// when no block has its span (self-closed, nested in another block, or no scan).
std::optional<AltContent> alt_content(const Ctx& ctx, NodeId id);

/// True when the name is mc:AlternateContent.
bool is_alt_content(const QName& name);

}  // namespace kivo_wml::model

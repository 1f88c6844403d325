// The parsed numbering part the list readers start from: the Word model's typed
// numbering part (its tree and its typed definitions), read once for both forms.
#pragma once

#include "kivo_wml/numbering_part.h"

namespace kivo_numbering::source {

using NumberingSource = kivo_wml::numbering_part::NumberingPart;

}  // namespace kivo_numbering::source

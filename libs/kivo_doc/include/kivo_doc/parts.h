// The parts beside the main part that the editor holds: the style sheet, the
// numbering part and the header and footer parts.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kivo_doc/numbering_part.h"
#include "kivo_doc/styles.h"

namespace kivo_doc::parts {

/// The bytes of one part: one shared, immutable buffer. A part whose bytes change
/// gets a new buffer, so buffer identity tells whether it changed.
using SharedBytes = std::shared_ptr<const std::string>;

/// Parts by name, ordered byte-wise (a prefix before its extensions).
using HfMap = std::map<std::string, SharedBytes>;

/// The header and footer parts, held as raw bytes.
struct HfStore {
  HfMap loaded;   // as read from the package; never changes while the document is open
  HfMap current;  // as they are now

  /// Registers a part at load: both maps share one buffer.
  void add_loaded(std::string name, std::string bytes);
  /// The names of `current`, in map order.
  std::vector<std::string> names() const;
};

/// The undoable state of the parts that a Step records; an absent member is left
/// alone when the state is restored.
struct PartsState {
  std::optional<HfMap> hf;
  std::optional<styles::StylesState> styles;
};

struct PartMap {
  std::optional<styles::StylesPart> styles;
  std::optional<numbering_part::NumberingPartEdit> numbering;
  numbering_part::PartPlace numbering_place;  // where the numbering part is, or goes
  HfStore hf;
};

}  // namespace kivo_doc::parts

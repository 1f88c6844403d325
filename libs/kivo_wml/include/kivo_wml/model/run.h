// Runs (w:r) and their content.
//
// A leaf is modelled only when it can be written back faithfully: a w:t with an
// attribute other than xml:space, or with its own declaration, stays a kept child.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_wml/model/alt_content.h"
#include "kivo_wml/model/box.h"
#include "kivo_wml/model/ctx.h"
#include "kivo_wml/model/drawing.h"
#include "kivo_wml/model/rpr.h"

namespace kivo_wml::model {

namespace run_item {

/// w:t: the text with its references resolved; never trimmed.
struct Text {
  std::string text;
  bool preserve = false;  // xml:space was exactly "preserve"

  friend bool operator==(const Text&, const Text&) = default;
};

/// w:br, its attributes as written.
struct Br {
  std::optional<std::string> break_type;  // w:type
  std::optional<std::string> clear;       // w:clear

  friend bool operator==(const Br&, const Br&) = default;
};

struct Cr {
  friend bool operator==(const Cr&, const Cr&) = default;
};

struct ContinuationSeparator {
  friend bool operator==(const ContinuationSeparator&, const ContinuationSeparator&) = default;
};

struct Tab {
  friend bool operator==(const Tab&, const Tab&) = default;
};

/// w:footnoteReference, written back from its source bytes.
struct FootnoteReference {
  std::optional<std::int64_t> id;  // w:id as a decimal number; absent when it does not read
  NodeId node{};                   // the element

  friend bool operator==(const FootnoteReference&, const FootnoteReference&) = default;
};

}  // namespace run_item

/// The content of a run; code visits by type. A drawing is boxed (never empty when
/// built) so that run items stay small; it is written back from its source bytes.
using RunItem = std::variant<run_item::Text, run_item::Br, run_item::Cr, run_item::ContinuationSeparator,
                             run_item::Tab, Box<drawing::Drawing>, run_item::FootnoteReference, AltContent>;

struct Run {
  std::vector<std::pair<SourcePos, RunItem>> items;  // in document order
  Box<Node<RPr>> r_pr;                               // the first w:rPr (boxed: optional semantics)

  friend bool operator==(const Run&, const Run&) = default;
};

/// Builds an opened w:r (scope pushed by the caller). Never fails.
Node<Run> build_run(Ctx& ctx, NodeId id, SortedAttrs attrs);

/// The text content of a text-bearing element, references resolved and CDATA taken
/// literally. Nothing when it holds an element, comment or processing instruction,
/// when its tags were replaced, or when its content does not decode.
std::optional<std::string> read_text(const XmlTree& tree, NodeId id);

}  // namespace kivo_wml::model

// Paragraphs (w:p) and hyperlinks (w:hyperlink): the inline level of the body.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_wml/model/alt_content.h"
#include "kivo_wml/model/checkbox.h"
#include "kivo_wml/model/ctx.h"
#include "kivo_wml/model/ppr.h"
#include "kivo_wml/model/run.h"

namespace kivo_wml::model {

struct ParaItem;

/// An item of a paragraph or hyperlink with its position among the parent's children.
using ParaEntry = std::pair<SourcePos, ParaItem>;

struct Hyperlink {
  std::vector<ParaEntry> items;         // the same kinds as a paragraph's
  Box<std::string> r_id;                // r:id, relationships namespace (boxed: keeps every
  Box<std::string> anchor;              // w:anchor             paragraph item small)
  std::optional<bool> history;          // w:history as an on/off value

  friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
};

/// The content of a paragraph; code visits by type. Form-field checkboxes occur
/// only directly in a paragraph, content-control checkboxes also in hyperlinks.
struct ParaItem : std::variant<Node<Run>, Node<Hyperlink>, AltContent, FieldCheckbox, SdtCheckbox> {
  using variant::variant;

  friend bool operator==(const ParaItem&, const ParaItem&) = default;
};

struct Paragraph {
  std::vector<ParaEntry> items;   // in document order
  Box<Node<PPr>> p_pr;  // the first w:pPr (boxed: optional semantics)

  /// The plain text: runs' text, "\n" per break, "\t" per tab; kept content adds nothing.
  std::string text() const;

  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

/// Builds an opened w:p (scope pushed by the caller). Never fails.
Node<Paragraph> build_paragraph(Ctx& ctx, NodeId id, SortedAttrs attrs);

/// One element child of a paragraph or hyperlink, already opened and popped by the
/// caller, as an item; nothing when it is kept.
std::optional<ParaItem> recognize_para_item(Ctx& ctx, NodeId id, const QName& name, SortedAttrs attrs);

/// Builds an opened w:hyperlink (scope pushed by the caller). Never fails.
Node<Hyperlink> build_hyperlink(Ctx& ctx, NodeId id, SortedAttrs attrs);

/// Appends the plain text of `items` (hyperlinks included, recursively).
void collect_text(const std::vector<ParaEntry>& items, std::string& out);

}  // namespace kivo_wml::model

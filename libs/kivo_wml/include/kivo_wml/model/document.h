// The top of the WordprocessingML model: document, body and block items.
//
// The model is built over the part's XmlTree and refers into it by NodeId; it is
// valid only for the tree it was built from. Every element the model does not
// interpret stays a kept child of its enclosing Node and is written back verbatim.
#pragma once

#include <expected>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_wml/model/alt_content.h"
#include "kivo_wml/model/ctx.h"
#include "kivo_wml/model/paragraph.h"
#include "kivo_wml/model/sectpr.h"
#include "kivo_wml/model/table.h"
#include "kivo_xmltree/error.h"

namespace kivo_wml::model {

/// A block-level item; code visits by type. The same kinds fill a table cell,
/// except the section properties, which occur only in the body.
struct BodyItem : std::variant<Node<Paragraph>, Node<Table>, Node<SectPr>, AltContent> {
  using variant::variant;

  friend bool operator==(const BodyItem&, const BodyItem&) = default;
};

struct Body {
  std::vector<BodyEntry> items;  // in document order

  friend bool operator==(const Body&, const Body&) = default;
};

struct Document {
  std::optional<Node<Body>> body;  // the first w:body

  /// Builds the model of a parsed main document part. Errors: NotWmlDocument when the
  /// part has no root, its root tag cannot be read or the root is not w:document;
  /// Mce when the markup-compatibility scan fails (checked before the root's name).
  [[nodiscard]] static std::expected<Node<Document>, kivo_xmltree::XmlError> build(const XmlTree& tree);

  friend bool operator==(const Document&, const Document&) = default;
};

/// The block items and kept children of a container (w:body, w:tc, w:txbxContent).
/// `allow_sect_pr` is true only for the body.
std::pair<std::vector<BodyEntry>, std::vector<KeptChild>> build_block_content(Ctx& ctx, NodeId id,
                                                                                bool allow_sect_pr);

/// One element child of a block container as an item; nothing when it is kept.
std::optional<BodyItem> recognize_block(Ctx& ctx, NodeId id, bool allow_sect_pr);

}  // namespace kivo_wml::model

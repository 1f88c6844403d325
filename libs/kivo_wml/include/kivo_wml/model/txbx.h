// The paragraphs of a text box (w:txbxContent of a wordprocessing shape).
//
// Kept apart from drawing.h: a paragraph holds runs, a run holds drawings, so the
// drawing header cannot see paragraphs.
#pragma once

#include <vector>

#include "kivo_wml/model/ctx.h"
#include "kivo_wml/model/paragraph.h"

namespace kivo_wml::model::drawing {

/// Builds the paragraphs of the text-box content element `content`, which must lie
/// at most 16 levels below `from` (else the list is empty). The namespace
/// declarations in scope are those of the root and of the elements from `from` to
/// `content`. Tables, section properties and AlternateContent items (all read with
/// Chosen::Nothing) are left out; an unreadable start tag on the way gives nothing.
std::vector<Node<Paragraph>> txbx_paragraphs(const XmlTree& tree, NodeId from, NodeId content);

}  // namespace kivo_wml::model::drawing

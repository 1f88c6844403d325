// Checkboxes among the items of a paragraph: the content-control checkbox of the
// Word 2010 extensions (a w:sdt whose properties hold a w14:checkbox) and the
// legacy form-field checkbox (a FORMCHECKBOX field spread over three runs).
//
// Both record where their state lives in the source, the state read and the
// current state. A checkbox whose state did not change is written back byte for
// byte; one that changed is copied with only the elements holding the state
// replaced. Apart from w:sdt itself, every element of both forms is matched by
// local name only (the text after the last colon), whatever its namespace.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kivo_wml/model/ctx.h"

namespace kivo_wml::model {

/// A content-control checkbox.
struct SdtCheckbox {
  NodeId sdt{};                          // the w:sdt element
  NodeId state_node{};                   // the "checked" element inside the checkbox element
  std::optional<NodeId> glyph_text;      // the "t" of the content run that shows the glyph
  std::uint32_t on_glyph = 0x2612;       // from checkedState; this default when it names no character
  std::uint32_t off_glyph = 0x2610;      // from uncheckedState; likewise
  std::optional<std::int32_t> new_id;    // set only for a checkbox the editor inserted (no source element)
  bool state = false;                    // current state (true: ticked)
  bool state_read = false;               // the state as read from the source

  friend bool operator==(const SdtCheckbox&, const SdtCheckbox&) = default;
};

/// A legacy form-field checkbox.
struct FieldCheckbox {
  std::vector<NodeId> nodes;          // begin run, bookmarks, instruction run, bookmarks, end run
  NodeId check_box{};                 // the "checkBox" element of the form-field data
  std::optional<NodeId> state_node;   // its first "checked" child
  bool state = false;
  bool state_read = false;

  friend bool operator==(const FieldCheckbox&, const FieldCheckbox&) = default;
};

}  // namespace kivo_wml::model

namespace kivo_wml::model::checkbox {

/// The first element child of `node` whose local name equals `name` exactly.
std::optional<NodeId> find_child_by_local(const XmlTree& tree, NodeId node, std::string_view name);

/// The element a run holds as its content: its only child, or its second when the
/// first is an rPr; nothing otherwise (also when text or a comment is among them).
std::optional<NodeId> run_content_child(const XmlTree& tree, NodeId run);

/// The index of the first child at or after `start` that is not a bookmarkStart or
/// bookmarkEnd element; the ids of the bookmarks passed over are appended to `nodes`.
std::size_t consume_bookmarks(const XmlTree& tree, std::span<const kivo_xmltree::Child> children, std::size_t start,
                              std::vector<NodeId>& nodes);

/// The state an on/off element gives (ECMA-376 Part 1, §17.17.4 ST_OnOff): no val
/// attribute is on; "1", "true", "on" are on; "0", "false", "off" are off; any
/// other value, and an unreadable tag, give nothing.
std::optional<bool> on_off_val(const XmlTree& tree, NodeId node);

/// The glyph an element's val names as hexadecimal ("+" allowed), when it is a
/// Unicode scalar value other than U+0000.
std::optional<std::uint32_t> hex_glyph(const XmlTree& tree, NodeId node);

/// The first "t" child of the first "r" child of `content` that has one.
std::optional<NodeId> find_glyph_text(const XmlTree& tree, NodeId content);

/// The checkbox a w:sdt holds, when it is one (the caller has checked the name).
std::optional<SdtCheckbox> recognize_sdt(const XmlTree& tree, NodeId sdt);

/// The form-field checkbox starting at child `i` of a paragraph's `children`;
/// `next` receives the index after its end run.
std::optional<FieldCheckbox> recognize_field(const XmlTree& tree, std::span<const kivo_xmltree::Child> children,
                                             std::size_t i, std::size_t& next);

}  // namespace kivo_wml::model::checkbox

// Checkboxes: copied byte for byte while their state is the one read, copied with
// only the state-holding elements replaced once it changed, written from a fixed
// template when the editor inserted them.
#include "kivo_wml/serialize/checkbox.h"

#include <fmt/format.h>

#include "kivo_base/utf8.h"
#include "kivo_xmltree/writer.h"
#include "serialize/writers.h"

namespace kivo_wml::serialize {

namespace {

using kivo_xmltree::Child;
using ReplacementMap = kivo_xmltree::PatchMap;

/// The prefix of a qualified name: before its first colon; none without one or
/// when the name begins with it.
std::string_view qname_prefix(std::string_view name) {
  const auto colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  return name.substr(0, colon);
}

/// The start and end tags of an element that will get content: a self-closed
/// element is opened and given an end tag. Nothing when its tags cannot be used.
std::optional<std::pair<std::string, std::string>> open_for_content(const XmlTree& tree, NodeId id) {
  auto tag = tree.read_tag(id);
  if (!tag) return std::nullopt;
  auto [start, end] = tree.open_close_tag_bytes(id);
  if (end.empty()) {
    if (!start.ends_with("/>")) return std::nullopt;
    start.resize(start.size() - 2);
    start += '>';
    end = "</" + tag->name + ">";
  }
  return std::make_pair(std::move(start), std::move(end));
}

/// Writes the elements with the replacements in force, as UTF-8.
void write_replaced(const XmlTree& tree, std::span<const NodeId> nodes, const ReplacementMap& map, std::string& out) {
  std::string buf;
  const auto lookup = [&](NodeId id) -> std::optional<std::string_view> {
    const auto it = map.find(id);
    if (it == map.end()) return std::nullopt;
    return std::string_view(it->second);
  };
  for (NodeId id : nodes) tree.write_child(Child::elem(id), buf, lookup);
  kivo::utf8::append_lossy(out, buf);
}

void add_state(const XmlTree& tree, NodeId node, bool state, ReplacementMap& map) {
  if (auto bytes = checkbox::bool_attr_bytes(tree, node, state)) map.emplace(node, std::move(*bytes));
}

void write_template(const model::SdtCheckbox& box, std::string& out) {
  out += fmt::format(
      "<w:sdt><w:sdtPr><w:id w:val=\"{}\"/><w14:checkbox><w14:checked w14:val=\"{}\"/>"
      "<w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/>"
      "<w14:uncheckedState w14:val=\"2610\" w14:font=\"MS Gothic\"/></w14:checkbox></w:sdtPr>"
      "<w:sdtContent><w:r><w:rPr><w:rFonts w:ascii=\"MS Gothic\" w:eastAsia=\"MS Gothic\" w:hAnsi=\"MS Gothic\" "
      "w:hint=\"eastAsia\"/></w:rPr><w:t>",
      *box.new_id, box.state ? '1' : '0');
  kivo::utf8::append(out, box.state ? U'\u2612' : U'\u2610');
  out += "</w:t></w:r></w:sdtContent></w:sdt>";
}

}  // namespace

namespace checkbox {

std::optional<std::string> bool_attr_bytes(const XmlTree& tree, NodeId node, bool state) {
  const auto tag = tree.read_tag(node);
  if (!tag) return std::nullopt;
  const auto val = tag->attr_entry("val");
  const char digit = state ? '1' : '0';
  std::string out = "<" + tag->name;
  for (const auto& a : tag->attrs) {
    out += ' ';
    out += a.key;
    out += "=\"";
    if (val && a.key == val->first) {
      out += digit;
    } else {
      // The value stays as written; only a double quote, legal inside an
      // apostrophe-quoted value, is escaped for the double quotes used here.
      for (char c : a.value) {
        if (c == '"')
          out += "&quot;";
        else
          out += c;
      }
    }
    out += '"';
  }
  if (!val) {
    // A bare on/off element (on by ECMA-376 §17.17.4) gets the attribute it lacks.
    const auto prefix = qname_prefix(tag->name);
    out += ' ';
    if (!prefix.empty()) {
      out += prefix;
      out += ':';
    }
    out += "val=\"";
    out += digit;
    out += '"';
  }
  out += "/>";
  return out;
}

}  // namespace checkbox

namespace detail {

void write_sdt_checkbox(const Scope& scope, const model::SdtCheckbox& box, std::string& out) {
  if (box.new_id) {
    write_template(box, out);
    return;
  }
  const XmlTree& tree = scope.tree();
  if (box.state == box.state_read) {
    push_node(tree, box.sdt, out);
    return;
  }
  ReplacementMap map;
  add_state(tree, box.state_node, box.state, map);
  if (box.glyph_text) {
    if (auto tags = open_for_content(tree, *box.glyph_text)) {
      std::string glyph;
      std::uint32_t cp = box.state ? box.on_glyph : box.off_glyph;
      // Only a scalar value other than U+0000 can be written as XML text.
      if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = box.state ? 0x2612 : 0x2610;
      kivo::utf8::append(glyph, static_cast<char32_t>(cp));
      std::string bytes = std::move(tags->first);
      kivo_xmltree::writer::esc_text(glyph, bytes);
      bytes += tags->second;
      map.emplace(*box.glyph_text, std::move(bytes));
    }
  }
  write_replaced(tree, std::span<const NodeId>(&box.sdt, 1), map, out);
}

void write_field_checkbox(const Scope& scope, const model::FieldCheckbox& box, std::string& out) {
  const XmlTree& tree = scope.tree();
  if (box.state == box.state_read) {
    for (NodeId id : box.nodes) push_node(tree, id, out);
    return;
  }
  ReplacementMap map;
  if (box.state_node) {
    add_state(tree, *box.state_node, box.state, map);
  } else if (auto tags = open_for_content(tree, box.check_box)) {
    // No state element yet: the checkBox element gets one after its content.
    const auto tag = tree.read_tag(box.check_box);
    const auto prefix = qname_prefix(tag->name);
    const std::string p = prefix.empty() ? std::string() : std::string(prefix) + ":";
    std::string bytes = std::move(tags->first);
    for (const auto& child : tree.children(box.check_box)) tree.write_child(child, bytes, kivo_xmltree::NodeLookup::none());
    bytes += fmt::format("<{}checked {}val=\"{}\"/>", p, p, box.state ? '1' : '0');
    bytes += tags->second;
    map.emplace(box.check_box, std::move(bytes));
  }
  write_replaced(tree, box.nodes, map, out);
}

}  // namespace detail
}  // namespace kivo_wml::serialize

/*
 * Builds each icon's outline in the unit square from an embedded SVG document. svg_source picks
 * the document, extract_svg pulls the svg viewBox and the path's d attribute, path_data parses
 * them, and fit_unit_square scales the result into 0 to 1. A failure at any step yields the
 * placeholder of two nested squares. SidebarRight has no document of its own: it reuses
 * SidebarLeft's and is mirrored horizontally. Float and double outlines are each built once, on
 * first use, in function-local statics.
 */
#include <mutex>

#include "kivo_base/panic.h"
#include "kivo_ui/icon_outline.h"
#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tag.h"

namespace kivo_ui::icon::detail {
// The 79 documents in icon order, SidebarRight left out (generated from data/icons).
extern const std::array<std::string_view, kIconCount - 1> kIconDocuments;
}  // namespace kivo_ui::icon::detail

namespace kivo_ui::icon {
namespace {

constexpr std::size_t kSidebarLeft = static_cast<std::size_t>(IconId::SidebarLeft);
constexpr std::size_t kSidebarRight = static_cast<std::size_t>(IconId::SidebarRight);
// svg_source shifts every index after SidebarLeft down by one, which is only right if SidebarRight
// comes directly after it.
static_assert(kSidebarRight == kSidebarLeft + 1);

// Drops a namespace prefix up to the first colon, so "svg:path" matches "path".
std::string_view local_name(std::string_view qname) {
  const std::size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

Path outline_of(IconId id) {
  Path path = outline_from_svg(svg_source(id));
  // The placeholder is skipped because mirroring it reorders its points, after which
  // is_placeholder would no longer recognise it.
  if (id == IconId::SidebarRight && !is_placeholder(path))
    for (Element& e : path.elements)
      for (Point& p : e.pts) p.x = 1 - p.x;
  return path;
}

const std::array<Path, kIconCount>& outlines() {
  static const std::array<Path, kIconCount> cache = [] {
    std::array<Path, kIconCount> all;
    for (IconId id : ALL) all[static_cast<std::size_t>(id)] = outline_of(id);
    return all;
  }();
  return cache;
}

}  // namespace

std::string_view svg_source(IconId id) {
  std::size_t i = static_cast<std::size_t>(id);
  // Out-of-range ids fall back to the first document. Ids after SidebarRight read one slot
  // earlier, because the document array leaves SidebarRight out.
  if (i >= kIconCount) i = 0;
  if (i == kSidebarRight) return detail::kIconDocuments[kSidebarLeft];
  return detail::kIconDocuments[i < kSidebarRight ? i : i - 1];
}

Path outline_from_svg(std::string_view svg) {
  const auto extracted = extract_svg(svg);
  if (!extracted) return placeholder_path();
  std::optional<Path> parsed = path_data::parse_svg_path(extracted->first, extracted->second);
  if (!parsed) return placeholder_path();
  return fit_unit_square(std::move(*parsed), extracted->second);
}

Path fit_unit_square(Path path, const ViewBox& box) {
  // Scales by the longer side and centres the shorter one: a 24 × 12 view box gives s = 1/24 with
  // ox 0 and oy 0.25. The view box origin has already been subtracted by parse_svg_path.
  const float s = 1.0f / std::max(box.width, box.height);
  const float ox = (1 - s * box.width) / 2, oy = (1 - s * box.height) / 2;
  for (Element& e : path.elements)
    for (Point& p : e.pts) p = {s * p.x + ox, s * p.y + oy};
  return path;
}

Path placeholder_path() {
  Path p;
  for (float inset : {0.05f, 0.15f}) {
    const float lo = inset, hi = 1 - inset;
    p.elements.push_back({PathVerb::Move, {Point{lo, lo}}});
    p.elements.push_back({PathVerb::Line, {Point{hi, lo}}});
    p.elements.push_back({PathVerb::Line, {Point{hi, hi}}});
    p.elements.push_back({PathVerb::Line, {Point{lo, hi}}});
    p.elements.push_back({PathVerb::Close, {}});
  }
  if (p.elements.size() != 10) kivo::panic("two constant rectangles always build a path");
  return p;
}

// Compares element by element against a freshly built placeholder on every call.
bool is_placeholder(const Path& path) { return path == placeholder_path(); }

const Path& path_of(IconId id) {
  const std::size_t i = static_cast<std::size_t>(id);
  // Out-of-range ids return the first icon's outline; bez_path_of applies the same fallback.
  return outlines()[i < kIconCount ? i : 0];
}

// A double-precision copy of path_of, built once for all icons from the cached float outlines.
const BezPath& bez_path_of(IconId id) {
  static const std::array<BezPath, kIconCount> cache = [] {
    std::array<BezPath, kIconCount> all;
    for (IconId icon : ALL) {
      BezPath& out = all[static_cast<std::size_t>(icon)];
      for (const Element& e : path_of(icon).elements) {
        ElementOf<double> d{e.verb, {}};
        for (std::size_t k = 0; k < e.pts.size(); ++k) d.pts[k] = {e.pts[k].x, e.pts[k].y};
        out.elements.push_back(d);
      }
    }
    return all;
  }();
  const std::size_t i = static_cast<std::size_t>(id);
  return cache[i < kIconCount ? i : 0];
}

std::optional<std::pair<std::string, ViewBox>> extract_svg(std::string_view svg) {
  kivo_xmlpull::Reader reader(svg);
  // depth counts open start tags; an end tag with nothing open, a reader error, or tags still open
  // at the end rejects the document.
  long depth = 0;
  std::optional<std::string> view_box, data;
  while (true) {
    const auto ev = reader.next();
    if (!ev) return std::nullopt;
    if (ev->kind == kivo_xmlpull::EventKind::End) break;
    if (ev->kind == kivo_xmlpull::EventKind::EndTag) {
      if (--depth < 0) return std::nullopt;
      continue;
    }
    if (ev->kind != kivo_xmlpull::EventKind::StartTag && ev->kind != kivo_xmlpull::EventKind::EmptyTag) continue;
    if (ev->kind == kivo_xmlpull::EventKind::StartTag) ++depth;
    const std::string_view name = local_name(ev->name);
    std::string_view wanted;
    std::optional<std::string>* slot = nullptr;
    if (name == "svg") wanted = "viewBox", slot = &view_box;
    else if (name == "path") wanted = "d", slot = &data;
    else continue;
    // Attributes are re-read from the tag's raw text, and only the first one whose local name
    // matches is used for each element.
    kivo_xmlpull::AttributeReader attrs(svg.substr(ev->start, ev->end - ev->start), /*check_duplicates=*/false);
    while (auto attr = attrs.next()) {
      if (!*attr) return std::nullopt;
      if (local_name((*attr)->key) != wanted) continue;
      std::optional<std::string> value = kivo_xmltree::tree::unescape_value((*attr)->value);
      // A failed unescape rejects the document, and so does a filled slot, so a second svg element
      // with a viewBox or a second path with d makes the icon fall back to the placeholder.
      if (!value || *slot) return std::nullopt;
      *slot = std::move(*value);
      break;
    }
  }
  if (depth != 0 || !view_box || !data) return std::nullopt;
  const std::optional<ViewBox> box = path_data::parse_view_box(*view_box);
  if (!box) return std::nullopt;
  return std::pair{std::move(*data), *box};
}

}  // namespace kivo_ui::icon

// The list template library: the eighteen gallery lists (eight numbered, seven
// bullet, three multilevel), each one abstract list definition of nine levels held
// as WordprocessingML text, and what is read from them: their effective levels,
// the signatures that recognise a document's list as a gallery item, and the
// marker previews of the gallery.
//
// The texts use the prefixes w, w15 and w16cid without declaring them;
// wrap_numbering_xml adds the declarations. "{nsid}" and "{tmpl}" stand for fresh
// identifiers filled in when a template is copied into a document.
//
// The signature table and the bullet gallery cells are built once per process, on
// first use, under the static-initialisation guard; later reads take no lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_doc/numbering_ops.h"
#include "kivo_numbering/defs.h"

namespace kivo_doc::numbering_ops::templates {

/// The template text of a gallery item: kind 0 takes items 1-8, kind 1 items 1-7,
/// any other kind the multilevel items 1-3; nothing for another item. Bullet item 4
/// is the text of bullet item 1.
std::optional<std::string_view> template_text(std::uint8_t kind, std::uint8_t item);
/// The same for a TemplateId.
std::optional<std::string_view> template_text(TemplateId id);

/// The text inside a w:numbering root declaring w, w15 and w16cid.
std::string wrap_numbering_xml(std::string_view text);

/// The effective levels of a template, read as its list (always 1); nothing for an
/// item out of range.
std::optional<std::pair<std::int64_t, kivo_numbering::ListDefs>> asset_defs(std::uint8_t kind, std::uint8_t item);

/// Eight uppercase hexadecimal digits, different on every call in the process
/// (a counter mixed with the process id and the clock; not for secrets).
std::string random_hex8();

/// Per level 0-8: the number format and level text, empty when the list does not
/// define the level.
using Signature = std::array<std::optional<std::pair<kivo_numbering::NumFmt, std::string>>, 9>;

/// The signature of list `num_id` in `defs` (all empty when it is not defined).
Signature signature(const kivo_numbering::ListDefs& defs, std::int64_t num_id);

/// (item, signature) of the gallery items in matching order: numbered 1-8, bullet
/// 1, 2, 3, 5, 6, 7 (4 is 1's text), multilevel 1-3.
const std::vector<std::pair<TemplateId, Signature>>& template_signatures();

/// The first gallery item with this signature.
std::optional<TemplateId> match_signature(const Signature& sig);

/// The first three markers of level 0 with the symbol-font bullets shown as their
/// Unicode look-alikes, and the font level 0 draws them in.
struct PreviewLines {
  std::array<std::string, 3> lines;
  std::optional<std::string> font;

  friend bool operator==(const PreviewLines&, const PreviewLines&) = default;
};

/// The preview of a gallery item; nothing for an item out of range.
std::optional<PreviewLines> preview_marker_lines(std::uint8_t kind, std::uint8_t item);

/// One cell of the bullet gallery.
struct GalleryCell {
  PreviewLines preview;
  TemplateId id;
};

/// The cells of bullet items 1 to 7.
const std::array<GalleryCell, 7>& bullet_gallery_cells();

}  // namespace kivo_doc::numbering_ops::templates

// Run properties (w:rPr): eleven typed children, everything else kept verbatim.
//
// Values are the attribute texts as they stood; sz and szCs are half-points.
// A typed child is one in W, first of its kind, carrying only the attributes its
// field reads and no declaration; anything else is a kept child of the node.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kivo_wml/model/box.h"
#include "kivo_wml/model/ctx.h"

namespace kivo_wml::model {

/// "1", "on", "true" give true; "0", "off", "false" give false; any other text nothing.
std::optional<bool> parse_on_off(std::string_view text);

}  // namespace kivo_wml::model

namespace kivo_wml::model::rpr {

/// Field kinds of RPr; the numbers travel in `order` and index the writer's tables.
enum class RPrKind : std::uint8_t {
  RFonts = 0, B = 1, I = 2, Strike = 3, Color = 4, Sz = 5, SzCs = 6, U = 7, VertAlign = 8, Shd = 9, Highlight = 10
};
inline constexpr std::size_t kRPrKindCount = 11;

/// The element name of a kind.
std::string_view rpr_kind_name(RPrKind kind);

/// The attributes of w:rFonts; a w:rFonts with theme fonts or other attributes is kept.
struct Fonts {
  std::optional<std::string> ascii;
  std::optional<std::string> h_ansi;
  std::optional<std::string> east_asia;
  std::optional<std::string> cs;
  std::optional<std::string> hint;

  friend bool operator==(const Fonts&, const Fonts&) = default;
};

/// Run shading; a w:shd with theme attributes is kept.
struct Shd {
  std::optional<std::string> val;
  std::optional<std::string> color;
  std::optional<std::string> fill;

  friend bool operator==(const Shd&, const Shd&) = default;
};

struct RPr {
  std::vector<std::pair<SourcePos, RPrKind>> order;  // typed fields read from the source, in source order
  Box<Fonts> fonts;                       // boxed: most runs have none
  std::optional<bool> b;
  std::optional<bool> i;
  std::optional<bool> strike;
  std::optional<std::string> color;       // hex colour or auto
  std::optional<std::string> sz;          // half-points
  std::optional<std::string> sz_cs;       // half-points
  std::optional<std::string> u;           // underline style
  std::optional<std::string> vert_align;  // superscript, subscript, baseline
  Box<Shd> shd;
  std::optional<std::string> highlight;   // highlight colour name

  /// True when the field of `kind` holds a value.
  bool has(RPrKind kind) const;
  /// True when all eleven fields are absent.
  bool is_empty() const;

  friend bool operator==(const RPr&, const RPr&) = default;
};

/// Builds the run properties of an opened w:rPr (its scope pushed by the caller,
/// `attrs` its resolved attributes). Never fails.
Node<RPr> build_r_pr(Ctx& ctx, NodeId id, SortedAttrs attrs);

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// The colour of one of the sixteen highlight names (case-sensitive); absent for any other.
std::optional<Rgb> highlight_rgb(std::string_view name);

/// The font size (half-points, 1..3276) and ASCII font that apply, the kept
/// children included (matched by local name in any namespace; later ones win).
std::pair<std::optional<std::uint32_t>, std::optional<std::string>> effective_sz_family(const Node<RPr>& rpr,
                                                                                         const XmlTree& tree);

}  // namespace kivo_wml::model::rpr

namespace kivo_wml::model {
using rpr::build_r_pr;
using rpr::Fonts;
using rpr::RPr;
using rpr::RPrKind;
using rpr::Shd;
}  // namespace kivo_wml::model

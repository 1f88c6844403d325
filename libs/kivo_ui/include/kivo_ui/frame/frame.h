// One redraw as data: draw commands in painting order, hit entries, and the
// per-frame records the shell reads back (scroll areas, tooltips, overflow).
//
// A widget registers its hit area first (hit_area, which also pushes the focus
// ring of the focused id, once per frame) and then pushes its drawing. Lists
// only grow while the frame is built; the first begin_overlay splits hits and
// commands into a base part, painted under the document raster, and an overlay
// part painted above it. Lookups are linear scans: hit() takes the last match
// (what is pushed later lies on top), every other lookup the first.
//
//   Frame f(window, focused);
//   f.rect(window, ColorTok::WindowBackground, 0);
//   f.hit_area(button_rect, WidgetId{wid::ConfirmOk{}});
//   f.rect(button_rect, ColorTok::Accent, 4);
//   ...
//   std::optional<WidgetId> under = f.hit(x, y);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_ui/frame/color.h"
#include "kivo_ui/frame/geom.h"
#include "kivo_ui/frame/ids.h"
#include "kivo_ui/icon.h"
#include "kivo_ui/lang.h"
#include "kivo_ui/measure.h"
#include "kivo_ui/theme/scale.h"
#include "kivo_ui/theme/token.h"

namespace kivo_ui::frame::scroll {

/// Scrollbar orientation.
enum class Orient : std::uint8_t { Vertical = 0, Horizontal = 1 };

}  // namespace kivo_ui::frame::scroll

namespace kivo_ui::frame {

using color::Rgb;
using geom::RectPx;
using icon::IconId;
using ids::ToolId;
using ids::WidgetId;
using measure::DocFont;
using measure::TextSize;
using scroll::Orient;
using scroll::ScrollId;
using theme::ColorTok;
using theme::scale::State;

/// A tooltip source: the static text of the tooltip in a language.
using TooltipKey = std::string_view (*)(lang::Lang);

/// The eleven kinds of draw command, in tag order. Radii and widths are device
/// pixels; an absent Rgb means a theme colour chosen by the painter.
namespace draw {
/// Filled with the token colour, rounded by radius.
struct Rect {
  RectPx rect;
  float radius = 0;
  ColorTok tok{};
  friend bool operator==(const Rect&, const Rect&) = default;
};
/// An outline of stroke `width` lying inside the rectangle.
struct Border {
  RectPx rect;
  float width = 0;
  float radius = 0;
  ColorTok tok{};
  friend bool operator==(const Border&, const Border&) = default;
};
/// A colour swatch with an optional selection mark.
struct Swatch {
  std::optional<Rgb> color;
  RectPx rect;
  bool marked = false;
  friend bool operator==(const Swatch&, const Swatch&) = default;
};
/// A translucent tint of the token colour; the opacity follows the state.
struct StateLayer {
  RectPx rect;
  float radius = 0;
  ColorTok tok{};
  State state{};
  friend bool operator==(const StateLayer&, const StateLayer&) = default;
};
/// One line of UI text from x, its baseline at `baseline`.
struct Text {
  std::string text;
  float x = 0;
  float baseline = 0;
  TextSize size{};
  ColorTok tok{};
  friend bool operator==(const Text&, const Text&) = default;
};
/// A dotted line along the rectangle.
struct DottedRule {
  RectPx rect;
  ColorTok tok{};
  friend bool operator==(const DottedRule&, const DottedRule&) = default;
};
/// A vector icon in the square of side min(width, height) centred in the rectangle.
struct Icon {
  RectPx rect;
  IconId icon{};
  ColorTok tok{};
  friend bool operator==(const Icon&, const Icon&) = default;
};
/// The soft drop shadow of a rounded rectangle.
struct Shadow {
  RectPx rect;
  float radius = 0;
  friend bool operator==(const Shadow&, const Shadow&) = default;
};
/// The keyboard focus outline, drawn just outside the rectangle.
struct FocusRing {
  RectPx rect;
  friend bool operator==(const FocusRing&, const FocusRing&) = default;
};
/// One run of document text (spreadsheet cells).
struct DocText {
  std::string text;
  DocFont font;
  float x = 0;
  float baseline = 0;
  std::optional<Rgb> color;
  bool underline = false;
  friend bool operator==(const DocText&, const DocText&) = default;
};
/// A rectangle filled with a document colour, square corners.
struct DocRect {
  std::optional<Rgb> color;
  RectPx rect;
  friend bool operator==(const DocRect&, const DocRect&) = default;
};
}  // namespace draw

using DrawCmd = std::variant<draw::Rect, draw::Border, draw::Swatch, draw::StateLayer, draw::Text, draw::DottedRule,
                             draw::Icon, draw::Shadow, draw::FocusRing, draw::DocText, draw::DocRect>;
static_assert(std::variant_size_v<DrawCmd> == 11);

struct OverlaySplit {
  std::size_t hits = 0;  // index of the first overlay hit entry
  std::size_t cmds = 0;  // index of the first overlay command
  friend bool operator==(const OverlaySplit&, const OverlaySplit&) = default;
};

struct HitEntry {
  RectPx rect;
  WidgetId id;
};

struct ScrollThumb {
  ScrollId id;
  Orient orient{};
  RectPx rect;
};

class Frame {
 public:
  /// An empty frame over the window: `content` and `window` both the window
  /// rectangle, `focused` the id holding keyboard focus, if any.
  explicit Frame(RectPx window_rect, std::optional<WidgetId> focused_id = std::nullopt)
      : focused(std::move(focused_id)), content(window_rect), window(window_rect) {}

  // Push operations: one command each unless said otherwise.
  void rect(RectPx r, ColorTok tok, float radius) { cmds.emplace_back(draw::Rect{r, radius, tok}); }
  void border(RectPx r, ColorTok tok, float width, float radius) {
    cmds.emplace_back(draw::Border{r, width, radius, tok});
  }
  void state_layer(RectPx r, ColorTok tok, State state, float radius) {
    cmds.emplace_back(draw::StateLayer{r, radius, tok, state});
  }
  void dotted_rule(RectPx r, ColorTok tok) { cmds.emplace_back(draw::DottedRule{r, tok}); }
  void icon(RectPx r, IconId id, ColorTok tok) { cmds.emplace_back(draw::Icon{r, id, tok}); }
  void shadow(RectPx r, float radius) { cmds.emplace_back(draw::Shadow{r, radius}); }
  void push(DrawCmd cmd) { cmds.push_back(std::move(cmd)); }
  /// The background of a menu-like element: ElementSelected when active and
  /// hovered, ElementActive when only active, `hover_tok` when only hovered,
  /// nothing when neither.
  void state_fill(RectPx r, bool active, bool hovered, ColorTok hover_tok, float radius);
  /// A Swatch of the colour that `hex` names (none when absent or unreadable),
  /// its Border, and an ElementHover fill when hovered; radius 4 and border
  /// width 1 in design pixels.
  void swatch(RectPx r, std::optional<std::string_view> hex, bool marked, bool hovered,
              const measure::TextMeasure& measure);
  /// A Shadow, a MenuBackground Rect and an overlay region, all over `r`.
  void floating_panel(RectPx r, float radius);

  /// Pushes the focus ring when `id` is focused and no ring was drawn yet, then
  /// appends the hit entry; returns `r`.
  RectPx hit_area(RectPx r, const WidgetId& id);
  /// The focus-ring half of hit_area, without a hit entry.
  void focus_ring_for(const WidgetId& id, RectPx r);
  /// The id of the last non-empty hit entry containing the point.
  std::optional<WidgetId> hit(float x, float y) const;
  /// The rectangle of the first hit entry with this id.
  std::optional<RectPx> widget_rect(const WidgetId& id) const;

  /// Starts the overlay part; only the first call takes effect.
  void begin_overlay();
  std::span<const DrawCmd> base_cmds() const;
  std::span<const DrawCmd> overlay_cmds() const;
  std::span<const HitEntry> base_hits() const;
  std::span<const HitEntry> overlay_hits() const;
  void overlay_region(RectPx r) { overlay_regions.push_back(r); }

  void set_scroll_viewport(const ScrollId& id, RectPx r) { scroll_viewports.emplace_back(id, r); }
  void set_scroll_content_h(const ScrollId& id, float h) { scroll_content_h_list.emplace_back(id, h); }
  void set_scroll_content_w(const ScrollId& id, float w) { scroll_content_w_list.emplace_back(id, w); }
  void set_scroll_thumb(const ScrollId& id, Orient o, RectPx r) { scroll_thumbs.push_back({id, o, r}); }
  /// The first recorded content height or width of the area.
  std::optional<float> scroll_content_h(const ScrollId& id) const;
  std::optional<float> scroll_content_w(const ScrollId& id) const;

  void set_overflow(std::vector<ToolId> tools) { overflow = std::move(tools); }
  /// The key of the first tooltip registered for the id.
  std::optional<TooltipKey> tooltip_of(const WidgetId& id) const;

  std::optional<OverlaySplit> overlay_split;                      // absent: everything is base
  std::optional<WidgetId> focused;                                // its hit area gets the focus ring
  std::vector<HitEntry> hits;                                     // in push order
  std::vector<DrawCmd> cmds;                                      // in painting order
  std::vector<RectPx> overlay_regions;                            // covered by floating panels
  std::vector<std::pair<ScrollId, RectPx>> scroll_viewports;      // viewport of each scroll area
  std::vector<std::pair<ScrollId, float>> scroll_content_h_list;  // content heights, px
  std::vector<std::pair<ScrollId, float>> scroll_content_w_list;  // content widths, px
  std::vector<ScrollThumb> scroll_thumbs;                         // thumb per area and orientation
  std::vector<ToolId> overflow;                                   // tools moved to the overflow menu
  std::vector<std::pair<WidgetId, TooltipKey>> tooltips;          // tooltip sources
  std::vector<std::pair<WidgetId, bool>> icon_buttons;            // icon-only buttons, has a tooltip
  RectPx content;                                                 // left to the document or sheet
  RectPx window;                                                  // the whole window
  bool focus_ring_drawn = false;                                  // a ring for `focused` was pushed
};

/// The first viewport (in record order) containing the point; the wheel goes
/// to that area.
std::optional<ScrollId> scroll_target(float x, float y, std::span<const std::pair<ScrollId, RectPx>> viewports);

/// Which colour marks a selected swatch: Text on light colours (and when the
/// swatch has none), WindowBackground on dark ones.
ColorTok swatch_mark_token(std::optional<Rgb> color);

}  // namespace kivo_ui::frame

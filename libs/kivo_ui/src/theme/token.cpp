/*
 * Keeps one fixed row per colour token, in ColorTok order, holding its name, its stored key and,
 * optionally, the token for text drawn on it. name, key and foreground read the row at index(t),
 * and from_key searches the rows by key. Because rows are reached by index, their order must match
 * the enumeration, and kTokenCount fixes the table length at compile time.
 */
#include "kivo_ui/theme/token.h"

namespace kivo_ui::theme::token {
namespace {

// One row per token. index(t) picks the row, so a row's place in the table decides which token it
// describes.
struct TokenRow {
  // Spelled like the enumerator, for example "ElementHover".
  std::string_view name;
  // Dotted lowercase, for example "element.hover_foreground".
  std::string_view key;
  // The token for content drawn on this one. Several rows may share a target: all the background
  // rows point to Text. Every target row itself has nullopt, so following foreground() once always
  // ends the chain.
  std::optional<ColorTok> foreground;
};

// Both the names and the keys are fixed tables rather than conversions of each
// other: a key is what stored files carry and must never change with a rename.
constexpr std::array<TokenRow, kTokenCount> kRows{{
    {"Accent", "accent", ColorTok::AccentForeground},
    {"AccentForeground", "accent.foreground", std::nullopt},
    {"ElementHover", "element.hover", ColorTok::ElementHoverForeground},
    {"ElementHoverForeground", "element.hover_foreground", std::nullopt},
    {"ElementSelected", "element.selected", ColorTok::ElementSelectedForeground},
    {"ElementSelectedForeground", "element.selected_foreground", std::nullopt},
    {"ElementActive", "element.active", ColorTok::ElementActiveForeground},
    {"ElementActiveForeground", "element.active_foreground", std::nullopt},
    {"Error", "error", ColorTok::ErrorForeground},
    {"ErrorForeground", "error.foreground", std::nullopt},
    {"ErrorContainer", "error.container", ColorTok::ErrorContainerForeground},
    {"ErrorContainerForeground", "error.container_foreground", std::nullopt},
    {"Warning", "warning", ColorTok::WarningForeground},
    {"WarningForeground", "warning.foreground", std::nullopt},
    {"Text", "text", std::nullopt},
    {"TextMuted", "text.muted", std::nullopt},
    {"TextDisabled", "text.disabled", std::nullopt},
    {"WindowBackground", "window.background", ColorTok::Text},
    {"SurfaceBackground", "surface.background", ColorTok::Text},
    {"MenuBarBackground", "menu_bar.background", ColorTok::Text},
    {"ToolbarBackground", "toolbar.background", ColorTok::Text},
    {"StatusBarBackground", "status_bar.background", ColorTok::Text},
    {"ElevatedSurfaceBackground", "elevated_surface.background", ColorTok::Text},
    {"PanelBackground", "panel.background", ColorTok::Text},
    {"MenuBackground", "menu.background", ColorTok::Text},
    {"DialogBackground", "dialog.background", ColorTok::Text},
    {"DocumentCanvas", "document.canvas", ColorTok::Text},
    {"BorderSubtle", "border.subtle", std::nullopt},
    {"Border", "border", std::nullopt},
    {"BorderStrong", "border.strong", std::nullopt},
    {"BorderVariant", "border.variant", std::nullopt},
    {"ControlBackground", "control.background", ColorTok::ControlForeground},
    {"ControlForeground", "control.foreground", std::nullopt},
    {"ControlBorder", "control.border", std::nullopt},
    {"ControlHover", "control.hover", ColorTok::ControlForeground},
    {"ControlActive", "control.active", ColorTok::ControlForeground},
    {"ControlDisabled", "control.disabled", std::nullopt},
    {"ToastBackground", "toast.background", ColorTok::ToastForeground},
    {"ToastForeground", "toast.foreground", std::nullopt},
    {"Scrim", "scrim", std::nullopt},
    {"Shadow", "shadow", std::nullopt},
    {"DocumentPage", "document.page", ColorTok::DocumentText},
    {"DocumentPageBorder", "document.page_border", std::nullopt},
    {"DocumentCaret", "document.caret", std::nullopt},
    {"DocumentSelection", "document.selection", ColorTok::DocumentSelectionForeground},
    {"DocumentSelectionForeground", "document.selection_foreground", std::nullopt},
    {"DocumentText", "document.text", std::nullopt},
    {"DocumentDarkPaperPage", "document.dark_paper_page", ColorTok::DocumentDarkPaperText},
    {"DocumentDarkPaperText", "document.dark_paper_text", std::nullopt},
    {"RulerBand", "ruler.band", std::nullopt},
    {"RulerBody", "ruler.body", std::nullopt},
    {"RulerTick", "ruler.tick", std::nullopt},
    {"RulerMarker", "ruler.marker", std::nullopt},
    {"RulerLabel", "ruler.label", std::nullopt},
    {"FocusRing", "focus_ring", std::nullopt},
    {"GridLine", "grid.line", std::nullopt},
    {"GridHeader", "grid.header", ColorTok::GridHeaderForeground},
    {"GridHeaderForeground", "grid.header_foreground", std::nullopt},
    {"DocumentRef1", "document.ref1", std::nullopt},
    {"DocumentRef2", "document.ref2", std::nullopt},
    {"DocumentRef3", "document.ref3", std::nullopt},
    {"DocumentRef4", "document.ref4", std::nullopt},
    {"DocumentRef5", "document.ref5", std::nullopt},
    {"DocumentRef6", "document.ref6", std::nullopt}
}};

}  // namespace

// These three accessors do no search; each is a direct read of the token's row.
std::string_view name(ColorTok t) { return kRows[index(t)].name; }
std::string_view key(ColorTok t) { return kRows[index(t)].key; }
std::optional<ColorTok> foreground(ColorTok t) { return kRows[index(t)].foreground; }

std::optional<ColorTok> from_key(std::string_view k) {
  // Linear scan with exact, case-sensitive comparison; the first token whose key matches is
  // returned.
  for (ColorTok t : ALL)
    if (kRows[index(t)].key == k) return t;
  // Unknown keys, including the empty one, give nullopt.
  return std::nullopt;
}

}  // namespace kivo_ui::theme::token

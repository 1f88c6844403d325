/*
 * Decides which input layer owns a widget and whether it may take pointer input or focus.
 * layer_class maps a widget's kind to an overlay kind, a modal kind, or monostate for the base
 * layer. LayerStack keeps a stack of open overlays in layers and at most one modal in popup; top
 * picks the layer that currently owns the pointer. allows tests a widget against that top, while
 * allows_focus lets an open combo or picker hold focus even when another overlay lies above it.
 */
#include "kivo_ui/layer.h"

#include <algorithm>

namespace kivo_ui::layer {

using namespace frame::ids;

// Every kind not tied to an overlay or modal falls through to monostate, the base layer.
LayerClass layer_class(const WidgetId& id) {
  switch (kind(id)) {
    case WidgetKind::MenuTop:
    case WidgetKind::MenuItem: return OverlayKind::Menu;
    case WidgetKind::ContextMenuItem: return OverlayKind::ContextMenu;
    case WidgetKind::ComboItem:
    case WidgetKind::ComboSearch:
    case WidgetKind::ComboNumberField:
    case WidgetKind::ComboMoreColors: return OverlayKind::Combo;
    case WidgetKind::PickerStandard:
    case WidgetKind::PickerRecent:
    case WidgetKind::PickerSv:
    case WidgetKind::PickerHue:
    case WidgetKind::PickerHex:
    case WidgetKind::PickerApply: return OverlayKind::Picker;
    case WidgetKind::RecentMenuItem: return OverlayKind::RecentMenu;
    case WidgetKind::ParaDialogField:
    case WidgetKind::ParaDialogOk:
    case WidgetKind::ParaDialogCancel: return ModalKind::ParaDialog;
    case WidgetKind::PageCustomField:
    case WidgetKind::PageCustomOk:
    case WidgetKind::PageCustomCancel: return ModalKind::PageCustom;
    case WidgetKind::TabsDialogRow:
    case WidgetKind::TabsDialogKind:
    case WidgetKind::TabsDialogLeader:
    case WidgetKind::TabsDialogRemove:
    case WidgetKind::TabsDialogOk: return ModalKind::TabsDialog;
    case WidgetKind::UpdatePrimary:
    case WidgetKind::UpdateSecondary: return ModalKind::Update;
    case WidgetKind::ConfirmOk:
    case WidgetKind::ConfirmCancel: return ModalKind::Confirm;
    case WidgetKind::Tool:
    case WidgetKind::Splitter:
    case WidgetKind::SidebarToggle:
    case WidgetKind::Status:
    case WidgetKind::Nav:
    case WidgetKind::Search:
    case WidgetKind::Template:
    case WidgetKind::Recent:
    case WidgetKind::RecentMenuIcon:
    case WidgetKind::RecoveredDelete:
    case WidgetKind::Recovered:
    case WidgetKind::Pref:
    case WidgetKind::ComboNumberDec:
    case WidgetKind::ComboNumberInc:
    case WidgetKind::RulerH:
    case WidgetKind::RulerV:
    case WidgetKind::RulerTabBox:
    case WidgetKind::RulerHandle:
    case WidgetKind::Toast:
    case WidgetKind::ToastClose:
    case WidgetKind::SidebarTab:
    case WidgetKind::Find:
    case WidgetKind::SheetTab:
    case WidgetKind::Grid:
    case WidgetKind::Formula:
    case WidgetKind::Inspector:
    case WidgetKind::Floating: return std::monostate{};
  }
  // Reached only when kind returns a value outside the listed enumerators.
  return std::monostate{};
}

// Overlays outrank the modal: an overlay opened over a popup is the top, and the popup is the top
// only when no overlay is open.
LayerTop LayerStack::top() const {
  if (!layers.empty()) return LayerTop::of(layers.back());
  if (popup) return LayerTop::of(*popup);
  return LayerTop::base();
}

// A widget is reachable only when its own layer is the top. Example: a Tool button while a Menu is
// open is rejected, because the top is the menu, not the base.
bool LayerStack::allows(LayerTop top, const WidgetId& id) {
  const LayerClass c = layer_class(id);
  if (const auto* k = std::get_if<OverlayKind>(&c)) return top == LayerTop::of(*k);
  if (const auto* m = std::get_if<ModalKind>(&c)) return top == LayerTop::of(*m);
  return top == LayerTop::base();
}

bool LayerStack::allows_focus(const WidgetId& id) const {
  std::optional<OverlayKind> capture;
  // Scans from the topmost overlay down for the nearest combo or picker; a menu stacked above it
  // does not end the capture.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if (*it == OverlayKind::Combo || *it == OverlayKind::Picker) {
      capture = *it;
      break;
    }
  }
  const LayerClass c = layer_class(id);
  // Overlay widgets are focusable only when a combo or picker of their own kind is capturing, so
  // menu items never pass this test.
  if (const auto* k = std::get_if<OverlayKind>(&c)) return capture && *capture == *k;
  // While a combo or picker captures, every modal and base widget is refused focus.
  if (capture) return false;
  if (const auto* m = std::get_if<ModalKind>(&c)) return popup && *popup == *m;
  // Base widgets take focus only when no modal is open.
  return !popup;
}

}  // namespace kivo_ui::layer

// The stack of open floating layers and the modal box, and what it lets take
// pointer hits and keyboard focus.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "kivo_ui/frame/ids.h"

namespace kivo_ui::layer {

using frame::ids::WidgetId;

enum class OverlayKind : std::uint8_t { Menu = 0, ContextMenu = 1, Combo = 2, Picker = 3, RecentMenu = 4 };
enum class ModalKind : std::uint8_t { ParaDialog = 0, PageCustom = 1, TabsDialog = 2, Update = 3, Confirm = 4 };

/// The topmost thing open: nothing (Base), an overlay or a modal box.
struct LayerTop {
  enum class Level : std::uint8_t { Base, Overlay, Modal };
  Level level = Level::Base;
  OverlayKind overlay{};  // for Overlay
  ModalKind modal{};      // for Modal

  static constexpr LayerTop base() { return {}; }
  static constexpr LayerTop of(OverlayKind k) { return {Level::Overlay, k, {}}; }
  static constexpr LayerTop of(ModalKind k) { return {Level::Modal, {}, k}; }
  friend constexpr bool operator==(const LayerTop& a, const LayerTop& b) {
    return a.level == b.level && (a.level != Level::Overlay || a.overlay == b.overlay) &&
           (a.level != Level::Modal || a.modal == b.modal);
  }
};

/// The layer an id belongs to: an overlay kind, a modal kind, or the base.
using LayerClass = std::variant<std::monostate, OverlayKind, ModalKind>;
LayerClass layer_class(const WidgetId& id);

struct LayerStack {
  std::vector<OverlayKind> layers;  // bottom to top
  std::optional<ModalKind> popup;   // the modal box, if any

  /// The last layer, else the popup, else Base.
  LayerTop top() const;
  /// Whether the id may be registered for focus (and take pointer hits) under
  /// `top`: its class must be exactly the top.
  static bool allows(LayerTop top, const WidgetId& id);
  /// Whether keyboard focus may move to the id now. Only combo lists and the
  /// colour picker capture focus; menus do not.
  bool allows_focus(const WidgetId& id) const;
};

}  // namespace kivo_ui::layer

/*
 * Returns one DocDefaultsView shared by all callers, created on first use and kept for the
 * program's life.
 */
#include "viewer_chrome_model/pref_defaults.h"

namespace viewer::ui::pref_defaults {

std::shared_ptr<const DocDefaultsView> shared_default() {
  static const std::shared_ptr<const DocDefaultsView> view = std::make_shared<const DocDefaultsView>();
  return view;
}

}  // namespace viewer::ui::pref_defaults

// The theme families built into the program, in their fixed order.
#pragma once

#include <span>
#include <string_view>

namespace kivo_ui::theme::builtin {

struct BuiltinFamily {
  std::string_view id;    // e.g. "kivo-default"
  std::string_view text;  // the family file text
};

/// The seven families: "kivo-default", "kivo-pink", "giay-do", "pho-co", "sen",
/// "vinh-ha-long", "thu-ha-noi". The first is the source of the default themes.
std::span<const BuiltinFamily> families();

/// The text of "kivo-default".
std::string_view default_family_text();

}  // namespace kivo_ui::theme::builtin

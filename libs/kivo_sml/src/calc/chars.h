// Character helpers of the formula engine on top of the model's Unicode services.
#pragma once

#include <string>
#include <string_view>

namespace kivo_sml::calc::kivo::chars {

/// The scalar values of UTF-8 text; an invalid byte becomes U+FFFD.
std::u32string decode(std::string_view text);

/// The UTF-8 text of scalar values.
std::string encode(std::u32string_view chars);

/// ASCII digits, and from U+00B2 on the general categories Nd, Nl and No.
bool is_numeric(char32_t c);

}  // namespace kivo_sml::calc::kivo::chars

// The Unicode character properties the word rules ask for (ICU underneath).
#pragma once

namespace kivo_text::uchar {

/// The White_Space property.
bool is_white_space(char32_t cp);
/// The Alphabetic property, or general category Nd, Nl or No.
bool is_letter_or_number(char32_t cp);

}  // namespace kivo_text::uchar

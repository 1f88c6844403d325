// Text helpers of the node and namespace modules: lossy UTF-8 decoding and
// splitting at Unicode white space.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kivo_xmltree::node_text {

/// `bytes` as UTF-8 with every maximal invalid subpart replaced by U+FFFD
/// (Unicode §3.9); an unchanged copy when the bytes are valid.
std::string lossy_utf8(std::string_view bytes);

/// True when the bytes are valid UTF-8.
bool is_utf8(std::string_view bytes);

/// Splits valid UTF-8 text at runs of characters with the Unicode White_Space
/// property; leading and trailing white space give no empty token.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace kivo_xmltree::node_text

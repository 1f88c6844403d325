// Heights of header, footer and footnote content, measured without pagination.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::hf_claim {

/// (content height, trailing after-spacing) of a header or footer part at a
/// width; (0, 0) for bytes that are not UTF-8 or hold no header or footer root.
std::pair<float, float> hf_content_height(Engine& engine, std::string_view bytes, float width);

/// (content height, trailing after-spacing) of a document text's body laid out
/// unpaginated at a width; (0, 0) when it does not parse.
std::pair<float, float> wrapped_flow_height(Engine& engine, std::string_view document, float width);

/// The text with content-control wrappers removed: every sdtPr element and
/// every bare sdt and sdtContent tag, whatever the prefix. A property element
/// without its closing tag ends the removal of property elements.
std::string unwrap_content_controls(std::string_view text);

}  // namespace viewer::layout::hf_claim

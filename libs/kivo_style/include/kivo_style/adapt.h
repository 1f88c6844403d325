// Bridges from the typed WordprocessingML model to property patches, and the
// readers of the settings part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kivo_style/patch.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::model {
struct Paragraph;
struct Run;
}  // namespace kivo_wml::model

namespace kivo_style::adapt {

/// The direct paragraph formatting of a typed paragraph and its style id (pStyle).
/// The typed properties are read first, then the pPr children the model keeps
/// uninterpreted, read again from `tree` (the part the paragraph was built from).
/// The typed numPr is read as unsigned numbers capped at 2147483647 (numId) and 8
/// (ilvl), an unreadable text giving 0.
std::pair<ParaPatch, std::optional<std::string>> para_patch(const kivo_xmltree::XmlTree& tree,
                                                            const kivo_wml::model::Paragraph& para);

/// The direct run formatting of a typed run and its character style id (rStyle,
/// found among the kept rPr children). Theme font attributes of the typed rFonts
/// are not part of the typed model and so stay unset.
std::pair<RunPatch, std::optional<std::string>> run_patch(const kivo_xmltree::XmlTree& tree,
                                                          const kivo_wml::model::Run& run);

/// The toggle rule of an on/off element: no val is true; "0", "off", "false" are
/// false; any other val is true.
bool on_off(const kivo_xmltree::ParsedTag& tag);

/// The val of the first themeFontLang child of the settings root; absent when that
/// child has none, when there is no such child or the bytes do not parse.
std::optional<std::string> theme_font_lang(std::string_view settings);

/// Largest default tab interval accepted, twips (22 inches, the longest length the
/// readers take anywhere). The layout steps through a line by this interval.
inline constexpr float kMaxDefaultTabStop = 31680.0f;
/// Smallest default tab interval accepted, twips.
inline constexpr float kMinDefaultTabStop = 1.0f;

/// The default tab interval in twips: the val of the first defaultTabStop child of
/// the settings root that is a float from 1 to 31680; 720 when there is none.
float default_tab_stop(std::string_view settings);

/// The compatibility mode: the val of the first compatSetting named
/// "compatibilityMode" (depth-first, anywhere in the part) whose val is an unsigned
/// 32-bit decimal number.
std::optional<std::uint32_t> compatibility_mode(std::string_view settings);

}  // namespace kivo_style::adapt

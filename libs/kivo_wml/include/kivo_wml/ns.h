// Namespace URIs the WordprocessingML model reads and writes, exactly as the
// published standards write them.
#pragma once

#include <string_view>

namespace kivo_wml::ns {

/// WordprocessingML main namespace, ECMA-376 Transitional (60 bytes).
inline constexpr std::string_view W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
/// Office document relationships (ECMA-376 Part 1, §22.8), the r:id of hyperlinks.
inline constexpr std::string_view R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
/// DrawingML main.
inline constexpr std::string_view A = "http://schemas.openxmlformats.org/drawingml/2006/main";
/// DrawingML picture.
inline constexpr std::string_view PIC = "http://schemas.openxmlformats.org/drawingml/2006/picture";
/// DrawingML WordprocessingML drawing.
inline constexpr std::string_view WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
/// Word 2010 extensions ([MS-DOCX]).
inline constexpr std::string_view WP14 = "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";
inline constexpr std::string_view WPS = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr std::string_view WPG = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
inline constexpr std::string_view W14 = "http://schemas.microsoft.com/office/word/2010/wordml";
/// Word 2012 extensions ([MS-DOCX]).
inline constexpr std::string_view W15 = "http://schemas.microsoft.com/office/word/2012/wordml";
/// Word 2016 cid extensions ([MS-DOCX]).
inline constexpr std::string_view W16CID = "http://schemas.microsoft.com/office/word/2016/wordml/cid";
/// Markup compatibility, ECMA-376 Part 3 (59 bytes).
inline constexpr std::string_view MC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
/// The namespace of the xml prefix (Namespaces in XML 1.0, §3).
inline constexpr std::string_view XML = "http://www.w3.org/XML/1998/namespace";

}  // namespace kivo_wml::ns

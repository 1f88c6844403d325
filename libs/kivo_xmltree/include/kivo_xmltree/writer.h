// Escaping of new text and attribute values.
//
// TAB, LF and CR in attribute values would be normalised to spaces by any reader
// (XML 1.0 section 3.3.3), and CR in content to LF (section 2.11); they are written
// as character references so that they survive a round trip. Characters that
// XML 1.0 forbids are not removed (tree::first_illegal_xml_char finds them).
#pragma once

#include <string>
#include <string_view>

namespace kivo_xmltree {

namespace writer {

/// Appends `text` escaped for an attribute value in double quotes: & < > " and
/// TAB, LF, CR become references; the apostrophe stays.
void esc_attr(std::string_view text, std::string& out);

/// Appends `text` escaped for element content: & < > and CR become references;
/// quotation marks, apostrophes, TAB and LF stay.
void esc_text(std::string_view text, std::string& out);

}  // namespace writer

namespace tree {

/// `text` escaped for an attribute value in either quote: & < > " ' and TAB, LF,
/// CR become references; an unchanged copy when none occurs.
std::string escape_attr(std::string_view text);

}  // namespace tree
}  // namespace kivo_xmltree

// Regeneration of an edited worksheet part: only sheetData is written anew, and
// inside it every unedited row and cell is copied from the source bytes.
#pragma once

#include <string>
#include <string_view>

#include "kivo_sml/sheet.h"
#include "kivo_sml/strings.h"

namespace kivo_sml::regen {

/// The bytes of the worksheet part with the sheet's cells.
std::string sheet_xml(const Sheet& sheet, const StringPool& pool);
/// & < > as entity references and CR as a character reference (so that it reads
/// back as CR, not as a line feed); quotes unchanged.
std::string escape_text(std::string_view text);
/// Appends <{prefix}v>text</{prefix}v>, the text as passed.
void write_v(std::string_view prefix, std::string_view text, std::string& out);
/// Appends </{prefix}{name}>.
void close_tag(std::string_view prefix, std::string_view name, std::string& out);

}  // namespace kivo_sml::regen

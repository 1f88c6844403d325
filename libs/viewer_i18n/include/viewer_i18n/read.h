// The strict reader of the UI text sets.
//
// One pass over the JSON text, straight into the records, no document tree. Every
// record (the whole set, each section, the table texts, a plural) is read by the
// same rules:
//   - an object whose keys are exactly the record's keys, in any order: an unknown
//     key fails at once ("unknown field `x`, expected one of `a`, `b`"), a repeated
//     key fails ("duplicate field `x`"), a key left out fails at the closing brace
//     ("missing field `x`", the first absent one in declaration order);
//   - or an array of the values in declaration order: too few fail with
//     "invalid length 1, expected struct Plural with 2 elements", one more with
//     "trailing characters";
//   - a text is a JSON string only ("invalid type: integer `5`, expected a string").
// The first failure ends the reading with its message, line and column.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "viewer_i18n/records.h"

namespace viewer::i18n {

/// Why and where reading stopped.
struct ReadError {
  std::string message;       // e.g. "missing field `ok`"
  std::uint32_t line = 0;    // counted from 1
  std::uint32_t column = 0;  // bytes of that line read when reading stopped

  /// `Error("missing field `ok`", line: 3, column: 4)`.
  std::string display_text() const;

  friend bool operator==(const ReadError&, const ReadError&) = default;
};

/// Reads a whole text set; only white space may follow it.
[[nodiscard]] std::expected<Strings, ReadError> read_strings(std::string_view json);

/// Reads the one record named `record` as messages name it ("Plural", "Table",
/// "Ui", "Strings", ...) into its texts in depth-first declaration order. An
/// unknown record name fails with "no record named `x`" at line 1, column 0.
[[nodiscard]] std::expected<std::vector<std::string>, ReadError> read_record(std::string_view json,
                                                                             std::string_view record);

}  // namespace viewer::i18n

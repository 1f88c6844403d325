// The document tool: one .docx laid out and one page written as a PNG, with an
// optional typing demonstration first, or a typing benchmark instead.
//
//   viewer --png out.png --file doc.docx [--page N] [--dpi D] [--type TEXT [--type-para P]]
//   viewer --png out.png --file doc.docx --bench-type N [--bench-para P]
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace viewer::cli {

/// The argument right after the first argument equal to `name`; none when no
/// argument equals it or it is the last one.
std::optional<std::string> option_value(std::span<const std::string> args, std::string_view name);

/// An unsigned count: decimal digits with an optional leading "+", nothing else,
/// no overflow.
std::optional<std::uint64_t> parse_count(std::string_view text);

/// A decimal number as a 32-bit float, the whole text; none otherwise.
std::optional<float> parse_f32(std::string_view text);

/// A time span in the largest of s, ms, µs and ns in which it is at least 1: with
/// all significant fraction digits, or rounded to `digits` fraction digits.
std::string duration_text(std::chrono::nanoseconds d, std::optional<int> digits = std::nullopt);

/// Runs the tool over the arguments (both --png and --file have values) and
/// answers the exit code: 0 on success, 1 on every failure (one line on `err`).
int run_doc_tool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace viewer::cli

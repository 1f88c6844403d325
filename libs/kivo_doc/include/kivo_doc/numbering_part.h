// The editable numbering part: the part as loaded (never edited) plus the abstract
// definitions and list instances added since, appended as XML text when the part is
// written. Loaded bytes are written back unchanged; new ids are above every loaded
// one, read at its full value.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_numbering/defs.h"
#include "kivo_wml/numbering_part.h"
#include "kivo_xmltree/error.h"

namespace kivo_doc::numbering_part {

/// The content type of a numbering part (ECMA-376 Part 1, §11.3.11).
inline constexpr std::string_view kContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
/// The relationship type from the main document part to its numbering part.
inline constexpr std::string_view kRelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";

/// Definitions added by one operation: each entry is (id, complete element XML).
struct NumberingAdded {
  std::vector<std::pair<std::int64_t, std::string>> abstract_nums;
  std::vector<std::pair<std::int64_t, std::string>> nums;

  bool empty() const { return abstract_nums.empty() && nums.empty(); }

  friend bool operator==(const NumberingAdded&, const NumberingAdded&) = default;
};

/// An id of the numbering part as the ids of new definitions must avoid it: an
/// optional "+" and digits at their full value (the largest 64-bit value when
/// longer), 0 for any other text.
std::int64_t read_part_id(std::string_view text);

struct NumberingPartEdit {
  kivo_wml::numbering_part::NumberingPart part;                     // as loaded, or as new_minimal made it
  std::vector<std::pair<std::int64_t, std::string>> added_abstract{};  // "w:abstractNum" elements, in order added
  std::vector<std::pair<std::int64_t, std::string>> added_nums{};      // "w:num" elements, in order added
  std::int64_t highest_abstract_id = -1;  // only grows
  std::int64_t highest_num_id = 0;        // only grows
  /// The last resolved list definitions, keyed by the counts of additions (both the
  /// largest value when there are none).
  mutable std::optional<std::pair<std::pair<std::uint64_t, std::uint64_t>, kivo_numbering::ListDefs>> defs_cache{};
  std::uint64_t change_counter = 0;       // rises whenever the added definitions change
  bool new_part = false;                  // the program created the part

  /// An empty part built from a small built-in XML, flagged as new.
  static NumberingPartEdit new_minimal();
  /// A loaded part with its highest ids; the parse error unchanged.
  [[nodiscard]] static std::expected<NumberingPartEdit, kivo_xmltree::XmlError> load(std::string bytes);

  bool has_additions() const { return !added_abstract.empty() || !added_nums.empty(); }

  /// The whole part: without additions as the model writes it; with additions the
  /// loaded bytes with the additions before the root's end tag (abstract definitions
  /// first) and the namespace declarations they need.
  std::string serialize() const;

  /// The effective levels of every list instance, loaded and added, cached until the
  /// additions change. The parse error when serialize() does not read again; the
  /// cache is then left as it was.
  [[nodiscard]] std::expected<kivo_numbering::ListDefs, kivo_xmltree::XmlError> list_defs() const;
  /// The same without a copy, valid until the part changes; when serialize() does not
  /// read again, the loaded definitions.
  const kivo_numbering::ListDefs& defs() const;

  /// The id after `highest`; nothing at the top of the range.
  static std::optional<std::int64_t> next_id(std::int64_t highest);
};

/// A part the saver adds to the package.
struct NewPart {
  std::string name;  // without a leading "/"
  std::string bytes;
  std::string content_type;

  friend bool operator==(const NewPart&, const NewPart&) = default;
};

/// A relationship from the main document part to a new part.
struct NewRelationship {
  std::string target;  // relative to the main part's folder
  std::string rel_type;

  friend bool operator==(const NewRelationship&, const NewRelationship&) = default;
};

/// Where the numbering part lives in the package.
struct PartPlace {
  std::string main_part = "word/document.xml";  // the main document part, without a leading "/"
  std::vector<std::string> taken;               // every part name the package holds
  std::optional<std::string> loaded_name;       // the numbering part as loaded

  /// The name of a new numbering part: "numbering.xml" in the main part's folder,
  /// or "numbering1.xml", "numbering2.xml" … when a part of that name exists (part
  /// names compare without regard to ASCII case).
  std::string new_part_name() const;
  /// The name the numbering part has: the loaded one, else new_part_name().
  std::string part_name() const;
  /// `name` relative to the main part's folder (the file name when it lies there).
  std::string target_of(std::string_view name) const;
};

}  // namespace kivo_doc::numbering_part

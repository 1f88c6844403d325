// Why saving a document failed. Every failure leaves the file on disk as it was,
// except Overwrite, whose message names the complete copy that was kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "kivo_opc/error.h"

namespace viewer::save {

using kivo_opc::error::OpcError;

struct SaveError {
  /// The new package could not be written (display: "cannot build the .docx package: {}").
  struct Build {
    OpcError error;
    friend bool operator==(const Build&, const Build&) = default;
  };
  /// The bytes just built do not index as a package.
  struct ReadBack {
    OpcError error;
    friend bool operator==(const ReadBack&, const ReadBack&) = default;
  };
  /// A part written is not in the package read back.
  struct MissingPart {
    OpcError error;
    friend bool operator==(const MissingPart&, const MissingPart&) = default;
  };
  /// A part reads back with other bytes than were written.
  struct PartMismatch {
    std::uint64_t written = 0;  // bytes
    std::uint64_t read = 0;     // bytes
    friend bool operator==(const PartMismatch&, const PartMismatch&) = default;
  };
  /// A written XML or relationships part does not parse or uses an undeclared prefix.
  struct InvalidXml {
    std::string part;
    std::string detail;
    friend bool operator==(const InvalidXml&, const InvalidXml&) = default;
  };
  /// The staging copy could not be created, written or flushed (it was removed).
  struct WriteCopy {
    std::filesystem::path staging;
    std::error_code error;
    friend bool operator==(const WriteCopy&, const WriteCopy&) = default;
  };
  /// Every staging name in the folder is taken.
  struct TempFile {
    std::filesystem::path folder;
    friend bool operator==(const TempFile&, const TempFile&) = default;
  };
  /// Writing over the target failed; the staging copy holds the complete new file.
  struct Overwrite {
    std::filesystem::path target;
    std::filesystem::path staging;  // empty when a new target could not be created
    std::error_code error;
    friend bool operator==(const Overwrite&, const Overwrite&) = default;
  };
  /// The main part's relationships cannot take the new relationships: the part is
  /// missing or unreadable, so writing it would drop links or repeat an id.
  struct Relationships {
    std::string part;    // the relationships part
    std::string detail;  // "the part is missing" or the package error's text
    friend bool operator==(const Relationships&, const Relationships&) = default;
  };
  /// A new part and the relationships to it do not pair up one to one.
  struct UnpairedPart {
    std::string name;  // the new part, or the target of the relationship left over
    friend bool operator==(const UnpairedPart&, const UnpairedPart&) = default;
  };
  /// No bytes to write: an empty file never replaces a document.
  struct EmptyContent {
    std::filesystem::path target;
    friend bool operator==(const EmptyContent&, const EmptyContent&) = default;
  };

  using Value = std::variant<Build, ReadBack, MissingPart, PartMismatch, InvalidXml, WriteCopy, TempFile, Overwrite,
                             Relationships, UnpairedPart, EmptyContent>;
  Value value;

  template <typename T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, SaveError> && std::is_constructible_v<Value, T>)
  SaveError(T alternative) : value(std::move(alternative)) {}

  template <typename T>
  const T* get() const { return std::get_if<T>(&value); }

  /// The message shown to the user and written by the recovery copies.
  std::string display_text() const;
  std::string to_string() const { return display_text(); }

  friend bool operator==(const SaveError&, const SaveError&) = default;
};

}  // namespace viewer::save

template <>
struct fmt::formatter<viewer::save::SaveError> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(const viewer::save::SaveError& e, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display_text(), ctx);
  }
};

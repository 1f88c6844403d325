// The one error type of the package library: ZIP reading, ZIP writing and the
// OPC view on top of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

namespace kivo_opc::error {

/// Which failure an OpcError holds, in the order of its alternatives.
enum class OpcErrc : std::uint8_t {
  Truncated,
  NoEocd,
  BadSignature,
  MultiDisk,
  Zip64,
  Overlap,
  UnsupportedMethod,
  Inflate,
  SizeMismatch,
  CrcMismatch,
  PartNotFound,
  Arithmetic,
  SaveRefused,
  Xml,
  CompoundFile,
  NotAPackage,
};

/// A byte range [start, end) of the archive.
struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

/// A failure of the package library. Offsets count from the first byte of the archive.
struct OpcError {
  struct Truncated {
    std::uint64_t at = 0;    // offset of the field that could not be read
    std::uint64_t need = 0;  // its width in bytes
    std::uint64_t have = 0;  // bytes from `at` to the end (0 when `at` lies beyond it)
    friend bool operator==(const Truncated&, const Truncated&) = default;
  };
  struct NoEocd {
    friend bool operator==(const NoEocd&, const NoEocd&) = default;
  };
  struct BadSignature {
    std::uint64_t at = 0;
    std::uint32_t expected = 0;
    std::uint32_t found = 0;
    friend bool operator==(const BadSignature&, const BadSignature&) = default;
  };
  struct MultiDisk {
    friend bool operator==(const MultiDisk&, const MultiDisk&) = default;
  };
  struct Zip64 {
    std::string_view reason;  // fixed text: "locator missing", "locator signature not found", ...
    friend bool operator==(const Zip64&, const Zip64&) = default;
  };
  struct Overlap {
    ByteRange a;  // the segment before
    ByteRange b;  // the segment that starts inside it
    friend bool operator==(const Overlap&, const Overlap&) = default;
  };
  struct UnsupportedMethod {
    std::string entry;
    std::uint16_t method = 0;
    friend bool operator==(const UnsupportedMethod&, const UnsupportedMethod&) = default;
  };
  struct Inflate {
    std::string entry;
    friend bool operator==(const Inflate&, const Inflate&) = default;
  };
  struct SizeMismatch {
    std::string entry;
    std::uint64_t expected = 0;
    std::uint64_t actual = 0;
    friend bool operator==(const SizeMismatch&, const SizeMismatch&) = default;
  };
  struct CrcMismatch {
    std::string entry;
    std::uint32_t expected = 0;
    std::uint32_t actual = 0;
    friend bool operator==(const CrcMismatch&, const CrcMismatch&) = default;
  };
  struct PartNotFound {
    std::string name;  // as the caller gave it, leading "/" included
    friend bool operator==(const PartNotFound&, const PartNotFound&) = default;
  };
  struct Arithmetic {
    friend bool operator==(const Arithmetic&, const Arithmetic&) = default;
  };
  struct SaveRefused {
    std::string entry;        // entry name, or "[EOCD]" for refusals about the end record
    std::string_view reason;  // fixed text
    friend bool operator==(const SaveRefused&, const SaveRefused&) = default;
  };
  /// A package XML part (relationships) that is not well-formed.
  struct Xml {
    std::string part;
    std::uint64_t at = 0;  // byte offset in the part
    std::string message;
    friend bool operator==(const Xml&, const Xml&) = default;
  };
  /// A compound binary file instead of a ZIP archive: a password-protected document
  /// or one in the old binary formats. Neither can be opened.
  struct CompoundFile {
    bool encrypted = false;  // its directory names an encrypted package stream
    friend bool operator==(const CompoundFile&, const CompoundFile&) = default;
  };
  /// Bytes that are no ZIP archive at all (they do not begin with a ZIP signature).
  struct NotAPackage {
    std::string found;  // what the bytes look like, e.g. "a PDF document", "plain text"
    friend bool operator==(const NotAPackage&, const NotAPackage&) = default;
  };

  using Value = std::variant<Truncated, NoEocd, BadSignature, MultiDisk, Zip64, Overlap,
                             UnsupportedMethod, Inflate, SizeMismatch, CrcMismatch, PartNotFound,
                             Arithmetic, SaveRefused, Xml, CompoundFile, NotAPackage>;
  Value value;

  /// From one of the alternatives above, e.g. `OpcError(OpcError::NoEocd{})`.
  template <typename T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, OpcError> && std::is_constructible_v<Value, T>)
  OpcError(T alternative) : value(std::move(alternative)) {}

  OpcErrc code() const { return static_cast<OpcErrc>(value.index()); }
  template <typename T>
  const T* get() const { return std::get_if<T>(&value); }

  /// The user-facing message, e.g. "part not found: \"word/document.xml\"".
  std::string display_text() const;

  friend bool operator==(const OpcError&, const OpcError&) = default;
};

}  // namespace kivo_opc::error

template <>
struct fmt::formatter<kivo_opc::error::OpcError> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(const kivo_opc::error::OpcError& e, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display_text(), ctx);
  }
};

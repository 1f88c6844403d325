// The one error type of the spreadsheet model. Every failure of reading, editing
// and saving a workbook is an SmlError; its display text is what the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/core.h>

namespace kivo_opc::error {
struct OpcError;
}

namespace kivo_sml::error {

/// Which failure an SmlError holds, in the order of its alternatives.
enum class SmlErrc : std::uint8_t {
  Opc,
  Xml,
  NotAWorkbook,
  TooLarge,
  NoSuchSheet,
  OutOfGrid,
  SaveRefused,
  BadXmlChar,
};

struct SmlError {
  /// A package failure, carried as its display text.
  struct Opc {
    std::string message;
    friend bool operator==(const Opc&, const Opc&) = default;
  };
  struct Xml {
    std::string part;     // part name, e.g. "xl/worksheets/sheet1.xml"
    std::string message;  // display text of the XML error
    friend bool operator==(const Xml&, const Xml&) = default;
  };
  struct NotAWorkbook {
    friend bool operator==(const NotAWorkbook&, const NotAWorkbook&) = default;
  };
  /// A size limit: `saw` is the count that broke it.
  struct TooLarge {
    std::string_view what;  // fixed text, e.g. "cells in one sheet"
    std::size_t limit = 0;
    std::size_t saw = 0;
    friend bool operator==(const TooLarge&, const TooLarge&) = default;
  };
  struct NoSuchSheet {
    std::string name;  // e.g. "index 3"
    friend bool operator==(const NoSuchSheet&, const NoSuchSheet&) = default;
  };
  struct OutOfGrid {
    std::string addr;
    friend bool operator==(const OutOfGrid&, const OutOfGrid&) = default;
  };
  struct SaveRefused {
    std::string reason;
    friend bool operator==(const SaveRefused&, const SaveRefused&) = default;
  };
  struct BadXmlChar {
    std::string_view what;  // fixed text: "cell text" or "formula"
    std::uint32_t ch = 0;   // the code point
    friend bool operator==(const BadXmlChar&, const BadXmlChar&) = default;
  };

  using Value = std::variant<Opc, Xml, NotAWorkbook, TooLarge, NoSuchSheet, OutOfGrid, SaveRefused, BadXmlChar>;
  Value value;

  template <typename T>
  SmlError(T alternative) : value(std::move(alternative)) {}

  /// A package error becomes Opc with its display text.
  static SmlError from_opc(const kivo_opc::error::OpcError& e);
  static SmlError too_large(std::string_view what, std::size_t limit, std::size_t saw) {
    return SmlError(TooLarge{what, limit, saw});
  }

  SmlErrc code() const { return static_cast<SmlErrc>(value.index()); }
  template <typename T>
  const T* get() const { return std::get_if<T>(&value); }

  /// The message shown to users, e.g. "too large: sheets limit=4096 saw=4097".
  std::string display_text() const;

  friend bool operator==(const SmlError&, const SmlError&) = default;
};

}  // namespace kivo_sml::error

namespace kivo_sml {
using error::SmlError;
}

template <>
struct fmt::formatter<kivo_sml::error::SmlError> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(const kivo_sml::error::SmlError& e, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display_text(), ctx);
  }
};

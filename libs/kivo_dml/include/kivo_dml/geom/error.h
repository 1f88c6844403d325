// The one error type of geometry reading and evaluation.
#pragma once

#include <cstdint>
#include <string>

#include <fmt/core.h>

namespace kivo_dml::geom {

enum class GeomErrc : std::uint8_t {
  BadFormula,     // a reading failure or a formula that does not parse; detail = message or guide name
  UnknownGuide,   // a name that resolves to nothing; detail = the name
  UnknownPreset,  // a preset the library does not hold; detail = the name, ctx unused
  BadValue,       // a value not finite or beyond its bound; at = which value, detail = its text
};

struct GeomError {
  GeomErrc code = GeomErrc::BadFormula;
  std::string ctx;     // definition name, "custGeom", or empty during evaluation
  std::string at;      // BadValue only: an attribute or guide name, or a label such as "<coord>"
  std::string detail;  // see GeomErrc

  static GeomError bad_formula(std::string ctx, std::string detail) {
    return {GeomErrc::BadFormula, std::move(ctx), {}, std::move(detail)};
  }
  static GeomError unknown_guide(std::string ctx, std::string name) {
    return {GeomErrc::UnknownGuide, std::move(ctx), {}, std::move(name)};
  }
  static GeomError unknown_preset(std::string name) {
    return {GeomErrc::UnknownPreset, {}, {}, std::move(name)};
  }
  static GeomError bad_value(std::string ctx, std::string at, std::string detail) {
    return {GeomErrc::BadValue, std::move(ctx), std::move(at), std::move(detail)};
  }

  /// The message shown for this error.
  std::string display_text() const;

  friend bool operator==(const GeomError&, const GeomError&) = default;
};

}  // namespace kivo_dml::geom

template <>
struct fmt::formatter<kivo_dml::geom::GeomError> : fmt::formatter<std::string_view> {
  auto format(const kivo_dml::geom::GeomError& e, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display_text(), ctx);
  }
};

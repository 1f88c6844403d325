// The preset shape library (ECMA-376 Part 1, presetShapeDefinitions.xml, carried in
// the program) and the reader of custom geometry markup.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kivo_dml/geom/error.h"
#include "kivo_dml/geom/geometry.h"

namespace kivo_dml::geom {

/// Preset geometries by name.
struct PresetLib {
  std::unordered_map<std::string, Geometry> shapes;

  /// The process-wide library, read from the embedded definitions on the first call
  /// (thread-safe; later callers share it read-only). The embedded text is part of the
  /// program; should it fail to read, the program stops with a developer message.
  static const PresetLib& embedded();

  /// The geometry stored under exactly that name (case-sensitive), or nullptr.
  const Geometry* get(std::string_view name) const;
};

/// Reads a library from definitions text laid out as presetShapeDefinitions.xml:
/// every child of the root "presetShapeDefinitons" is one named geometry.
[[nodiscard]] std::expected<PresetLib, GeomError> parse_preset_definitions(std::string_view xml);

/// Reads the first custGeom element (local name) found in the bytes. Errors carry
/// the context "custGeom"; nothing partial is returned.
[[nodiscard]] std::expected<Geometry, GeomError> parse_custom_geometry(std::string_view bytes);

/// The embedded definitions text.
std::string_view embedded_preset_definitions();

}  // namespace kivo_dml::geom

/*
 * Builds the preset shape library from the definition XML embedded at build time, and parses
 * single custom geometries; both go through reader::DefReader and reader::parse_preset_body.
 * parse_preset_definitions treats each element other than the root as one shape keyed by its local
 * name. PresetLib::embedded parses the embedded copy once and panics if that fails.
 */
#include "kivo_dml/geom/preset.h"

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "reader.h"

// Generated at build time from data/presetShapeDefinitions.xml (see CMakeLists.txt).
extern "C" const unsigned char kivo_dml_preset_definitions[];
extern "C" const std::size_t kivo_dml_preset_definitions_size;

namespace kivo_dml::geom {

namespace {

// ECMA-376's file spells its root element this way; the reader compares with exactly it.
constexpr std::string_view kRootName = "presetShapeDefinitons";

}  // namespace

// Wraps the embedded bytes without copying; the length comes from the size symbol, so no
// terminator is needed.
std::string_view embedded_preset_definitions() {
  return {reinterpret_cast<const char*>(kivo_dml_preset_definitions), kivo_dml_preset_definitions_size};
}

// Each shape's body is consumed by parse_preset_body up to its end tag, so this loop sees only
// shape starts, the root's tags and Eof; a repeated shape name keeps the last definition.
std::expected<PresetLib, GeomError> parse_preset_definitions(std::string_view xml) {
  PresetLib lib;
  reader::DefReader r(xml);
  for (;;) {
    auto ev = r.next("<root>");
    if (!ev) return std::unexpected(ev.error());
    switch (ev->kind) {
      case reader::EvKind::Start:
        if (ev->local != kRootName) {
          auto g = reader::parse_preset_body(r, ev->local);
          if (!g) return std::unexpected(g.error());
          lib.shapes.insert_or_assign(ev->local, std::move(*g));
        }
        break;
      case reader::EvKind::Empty:
        if (ev->local != kRootName) lib.shapes.insert_or_assign(ev->local, Geometry{});
        break;
      case reader::EvKind::End: break;
      case reader::EvKind::Eof: return lib;
    }
  }
}

const PresetLib& PresetLib::embedded() {
  // Built on first use, not at start-up; the static's guard makes concurrent first
  // callers wait for the one build.
  static const PresetLib lib = [] {
    auto parsed = parse_preset_definitions(embedded_preset_definitions());
    if (!parsed) kivo::panicf("presetShapeDefinitions.xml nhúng hỏng lúc build: {}", parsed.error().display_text());
    return std::move(*parsed);
  }();
  return lib;
}

// The pointer refers into shapes and is null for unknown names.
const Geometry* PresetLib::get(std::string_view name) const {
  auto it = shapes.find(std::string(name));
  return it == shapes.end() ? nullptr : &it->second;
}

// Events before the first custGeom element are skipped; its body ends at the custGeom end tag, and
// input with no custGeom is an error.
std::expected<Geometry, GeomError> parse_custom_geometry(std::string_view bytes) {
  constexpr std::string_view kCtx = "custGeom";
  reader::DefReader r(bytes);
  for (;;) {
    auto ev = r.next(kCtx);
    if (!ev) return std::unexpected(ev.error());
    if (ev->kind == reader::EvKind::Eof) {
      return std::unexpected(GeomError::bad_formula(std::string(kCtx), "EOF som trong custGeom element"));
    }
    if (ev->local != kCtx) continue;
    if (ev->kind == reader::EvKind::Start) return reader::parse_preset_body(r, kCtx);
    if (ev->kind == reader::EvKind::Empty) return Geometry{};
  }
}

}  // namespace kivo_dml::geom

// Reader of DrawingML geometry markup (presetShapeDefinitions.xml and custGeom),
// straight on the bytes through the pull tokenizer. Names compare by the part
// after the first colon; namespaces play no part.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_dml/geom/error.h"
#include "kivo_dml/geom/geometry.h"
#include "kivo_xmlpull/pull.h"

namespace kivo_dml::geom::reader {

enum class EvKind { Start, Empty, End, Eof };

struct Ev {
  EvKind kind = EvKind::Eof;
  std::string local;          // start_name: after the first colon, UTF-8 with replacement
  std::string_view tag;       // the tag's bytes ("<" to ">"), for start and empty tags
};

/// Pull events reduced to what the geometry reader needs.
class DefReader {
public:
  explicit DefReader(std::string_view bytes);

  /// The next tag event or end of input; a tokenizer error becomes
  /// BadFormula(ctx, "loi xml: ...").
  [[nodiscard]] std::expected<Ev, GeomError> next(std::string_view ctx);

private:
  std::string_view m_bytes;
  kivo_xmlpull::Reader m_reader;
};

/// The value of the first readable attribute of the tag with that local name, its
/// references resolved and white space normalised as XML 1.0 (3.3.3) prescribes.
std::optional<std::string> attr(std::string_view tag, std::string_view local);

/// Reads the children of a definition just started, up to the end tag `name`.
[[nodiscard]] std::expected<Geometry, GeomError> parse_preset_body(DefReader& r, std::string_view name);

}  // namespace kivo_dml::geom::reader

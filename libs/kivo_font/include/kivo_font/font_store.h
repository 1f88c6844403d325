// The font store: every face of the font folders, indexed by family (with bold
// and italic) and by PostScript name, loaded on first use.
//
//   kivo_font::FontStore store = kivo_font::FontStore::scan_default();
//   if (auto face = store.resolve("Times New Roman", /*bold=*/true, /*italic=*/false)) ...
//
// The store never synthesises bold or italic: a missing style resolves to another
// style of the same family, a missing family to a metric-compatible family and
// then to a fixed default family, marked with `substituted_for`. Folders are
// listed once per process (the listing is shared between stores); a face's file
// is read again only when the face is first loaded. One thread per store; loaded
// faces are immutable and may be shared across threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kivo_font {

/// The immutable bytes of one font file (all faces of a collection).
using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

/// One face found in a font file.
struct FaceInfo {
  std::filesystem::path path;               // the font file; "<embedded>" for bytes held in memory
  std::string family;                       // name id 1, else name id 16
  std::string ps_name;                      // name id 6; may be empty
  std::optional<std::string> typo_family;   // name id 16 when family came from id 1 and it differs
  std::uint32_t face_index = 0;             // 0..15
  bool bold = false;                        // weight 600 or more
  bool italic = false;                      // italic or oblique

  friend bool operator==(const FaceInfo&, const FaceInfo&) = default;
};

/// A face ready for shaping and drawing. Metrics are font units.
struct LoadedFace {
  FaceInfo info;
  std::optional<std::string> substituted_for;  // the name this face stands in for
  float ascender = 0.0f;
  float descender = 0.0f;                      // positive
  float line_gap = 0.0f;
  std::uint16_t units_per_em = 0;              // never 0: such faces are refused
  bool cjk_codepages = false;                  // OS/2 code pages 932, 936, 949, 950 or 1361
  bool has_hangul = false;                     // covers U+AC00
  bool has_han = false;                        // covers U+4E00
  bool has_kana = false;                       // covers U+3042
  bool sans = false;                           // PANOSE: Latin text, sans-serif
  FontBytes font_bytes;
};

using FaceRef = std::shared_ptr<const LoadedFace>;

/// Names given to an embedded face in place of those in its name table.
struct FaceNames {
  std::string family;
  std::string ps_name;
  std::optional<std::string> typo_family;
};

/// The lookup key of a name: lower case, spaces, hyphen-minus and low lines removed.
std::string norm(std::string_view name);

/// The faces of font bytes (at most 16), labelled with `path`. Bytes that are no
/// font give none.
std::vector<FaceInfo> face_infos_from_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

/// The faces of a font file, read from disk.
std::vector<FaceInfo> face_infos_from_file(const std::filesystem::path& path);

/// Builds a loaded face: none when the face cannot be opened or has no usable
/// units per em (a zero em would make every length infinite).
FaceRef build_loaded(const FaceInfo& info, FontBytes bytes, std::optional<std::string> substituted_for);

/// The default font folders: KIVO_FONT_DIRS (colon-separated) when set to valid
/// UTF-8, else /usr/share/fonts, /usr/local/share/fonts, $XDG_DATA_HOME/fonts
/// (default ~/.local/share/fonts) and ~/.fonts.
std::vector<std::filesystem::path> default_font_dirs();

/// The metric-compatible family installed on Linux for a common family, if any.
std::optional<std::string_view> metric_compatible(std::string_view family);

class FontStore {
public:
  using FamilyKey = std::tuple<std::string, bool, bool>;

  /// A store over the default font folders. The folders are listed once per
  /// process and folder list; later stores copy that listing.
  static FontStore scan_default();
  /// A store over the given paths: a regular file is kept pending (read at the
  /// first miss); a folder is listed recursively, entries in path order, files
  /// ending in ttf, otf or ttc (any case).
  static FontStore scan(std::span<const std::filesystem::path> paths);

  /// Registers a font held in memory, optionally under other names. False (and no
  /// change) when the bytes hold no usable face.
  bool add_embedded(std::span<const std::uint8_t> bytes, const FaceNames* names = nullptr);
  /// The same over bytes already shared (nothing is copied).
  bool add_embedded(FontBytes bytes, const FaceNames* names = nullptr);

  /// The face for a family with bold and italic; see the header comment.
  FaceRef resolve(std::string_view family, bool bold, bool italic);
  /// The face of a PostScript name, else of the family and style the name spells.
  FaceRef resolve_ps(std::string_view ps_name);

  /// Every face listed so far, in discovery order (the face number is the index).
  const std::vector<FaceInfo>& faces() const { return m_faces; }
  /// The distinct families of the store, sorted.
  std::vector<std::string> families() const;

  /// Face number of a family lookup with style relaxation.
  std::optional<std::size_t> family_idx(std::string_view family, bool bold, bool italic) const;
  /// The first default family present: its face number and name.
  std::optional<std::pair<std::size_t, std::string_view>> default_fallback_idx(bool bold, bool italic) const;
  /// Builds (or shares) face number `idx` with the given mark; none on failure.
  FaceRef load_idx(std::size_t idx, const std::optional<std::string>& substituted_for);

private:
  void index_faces(std::span<const FaceInfo> faces, std::size_t first);
  void load_pending_files();
  FaceRef fallback(bool bold, bool italic, std::string_view requested);

  std::vector<FaceInfo> m_faces;
  std::vector<std::filesystem::path> m_pending;
  std::map<FamilyKey, std::size_t, std::less<>> m_by_family;
  std::map<std::string, std::size_t, std::less<>> m_by_ps;
  std::map<std::size_t, FaceRef> m_loaded;
};

}  // namespace kivo_font

/*
 * Lists font faces from folders and files, reads their names and style through FreeType, and
 * indexes them by normalised family with bold and italic and by normalised PostScript name. scan
 * lists folders at once but keeps single files pending until a lookup misses. resolve and
 * resolve_ps find a face number, read its file into shared bytes and cache the built face by
 * number. If nothing is found, they fall back to a metric-compatible family and then the default
 * list. Face numbers are indices into m_faces; faces are only appended, so the numbers stay
 * stable.
 */
#include "kivo_font/font_store.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "kivo_base/utf8.h"
#include "sfnt.h"

namespace kivo_font {

namespace fs = std::filesystem;
using detail::be16;
using detail::be16s;
using detail::be32;
using detail::tag;

namespace {

// Upper bound on faces read from one collection, even when the file reports more.
constexpr std::uint32_t kMaxFacesPerFile = 16;

// Families tried, in order, when a request finds nothing.
constexpr std::string_view kDefaultFamilies[] = {"Times New Roman", "Arial", "Helvetica", "Liberation Serif",
                                                 "DejaVu Serif"};

// The size comes from seeking to the end. An empty file gives an empty vector, while a failed
// open, size query or short read gives nothing.
std::optional<std::vector<std::uint8_t>> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // The size check skips a zero-length read into an empty buffer.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

bool is_font_file(const fs::path& p) {
  // An extension needs a stem: ".ttf" alone is a hidden file without extension.
  const std::string name = p.filename().string();
  const auto dot = name.rfind('.');
  // "font.TTF" gives "ttf" and passes; "a.ttf.gz" gives "gz" and fails; ".ttf" has its dot at 0
  // and fails.
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "ttf" || ext == "otf" || ext == "ttc";
}

// Reads the names and style of an opened face; nothing when both names are empty.
std::optional<FaceInfo> info_of(FT_Face face, const fs::path& path, std::uint32_t index) {
  // The family comes from name id 1, else id 16. typo_family is set only when both exist and
  // differ.
  FaceInfo info;
  info.path = path;
  info.face_index = index;
  std::string id1 = detail::english_name(face, 1);
  std::string id16 = detail::english_name(face, 16);
  if (!id1.empty()) {
    info.family = std::move(id1);
    if (!id16.empty() && id16 != info.family) info.typo_family = std::move(id16);
  } else {
    info.family = std::move(id16);
  }
  info.ps_name = detail::english_name(face, 6);
  // A face with neither name could never be looked up; one with only a PostScript name is kept for
  // resolve_ps.
  if (info.family.empty() && info.ps_name.empty()) return std::nullopt;

  const auto os2 = detail::table(face, tag('O', 'S', '/', '2'));
  const auto head = detail::table(face, tag('h', 'e', 'a', 'd'));
  // macStyle sits at offset 44 and is read only from a complete head table.
  const std::uint16_t mac_style = head.size() >= 54 ? be16(head, 44) : 0;
  // A full OS/2 table wins: weight class at offset 4, with 600 or more counting as bold;
  // fsSelection bit 0 means italic and bit 9 oblique. Otherwise macStyle bits 0 and 1 decide.
  if (os2.size() >= 78) {
    info.bold = be16(os2, 4) >= 600;
    const std::uint16_t fs_selection = be16(os2, 62);
    info.italic = (fs_selection & 0x0001) != 0 || (fs_selection & 0x0200) != 0;
  } else {
    info.bold = (mac_style & 0x0001) != 0;
    info.italic = (mac_style & 0x0002) != 0;
  }
  return info;
}

template <typename Open>
std::vector<FaceInfo> list_faces(const fs::path& path, Open open) {
  std::vector<FaceInfo> out;
  // The loop stops when a face fails to open or the file reports no further face; nameless faces
  // are skipped without stopping it. A three-face collection opens 0, 1 and 2, and after 2
  // num_faces 3 <= 3 ends it.
  for (std::uint32_t i = 0; i < kMaxFacesPerFile; ++i) {
    detail::FaceHandle face = open(i);
    if (!face) break;
    if (auto info = info_of(face.face, path, i)) out.push_back(std::move(*info));
    if (face.face->num_faces <= static_cast<FT_Long>(i) + 1) break;
  }
  return out;
}

// The error-code forms keep a bad folder from throwing. An unreadable root gives nothing, and an
// error while walking stops there, keeping the files already found.
void collect_font_files(const fs::path& dir, std::vector<fs::path>& out) {
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  if (ec) return;
  for (auto end = fs::recursive_directory_iterator(); it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code ec2;
    // Entries whose status cannot be read are skipped, not fatal.
    if (!it->is_regular_file(ec2) || ec2) continue;
    if (is_font_file(it->path())) out.push_back(it->path());
  }
}

// A missing variable and one that is not valid UTF-8 both read as unset, so callers fall back to
// defaults.
std::optional<std::string> env_utf8(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  std::string_view s(v);
  if (!kivo::utf8::is_utf8(s)) return std::nullopt;
  return std::string(s);
}

}  // namespace

// Lowers through ICU's root locale, so non-ASCII letters lower too. Only the ASCII space, hyphen
// and low line are removed; they never occur inside multibyte UTF-8 sequences. "My Font-Bold_X"
// gives "myfontboldx".
std::string norm(std::string_view name) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
  u.toLower(icu::Locale::getRoot());
  std::string lower;
  u.toUTF8String(lower);
  std::string out;
  out.reserve(lower.size());
  for (char c : lower)
    if (c != ' ' && c != '-' && c != '_') out.push_back(c);
  return out;
}

std::vector<FaceInfo> face_infos_from_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  return list_faces(path, [&](std::uint32_t i) { return detail::open_memory_face(bytes, i); });
}

std::vector<FaceInfo> face_infos_from_file(const fs::path& path) {
  const std::string p = path.string();
  return list_faces(path, [&](std::uint32_t i) { return detail::open_file_face(p.c_str(), i); });
}

// unitsPerEm is read at head offset 18 and only from a complete head table.
FaceRef build_loaded(const FaceInfo& info, FontBytes bytes, std::optional<std::string> substituted_for) {
  if (!bytes) return nullptr;
  detail::FaceHandle face = detail::open_memory_face(*bytes, info.face_index);
  if (!face) return nullptr;
  auto out = std::make_shared<LoadedFace>();
  out->info = info;
  out->substituted_for = std::move(substituted_for);
  const auto head = detail::table(face.face, tag('h', 'e', 'a', 'd'));
  out->units_per_em = head.size() >= 54 ? be16(head, 18) : 0;
  // Every length in the layout divides by the em: a face without one is refused.
  if (out->units_per_em == 0) return nullptr;

  const auto hhea = detail::table(face.face, tag('h', 'h', 'e', 'a'));
  const auto os2 = detail::table(face.face, tag('O', 'S', '/', '2'));
  // Metrics come from hhea ascender, descender and lineGap at offsets 4, 6 and 8. Failing that,
  // OS/2 typo metrics are used when flagged (fsSelection bit 7) or non-zero, else the win ascent
  // and descent with no gap. With neither table all three stay 0. Descenders are stored positive.
  if (hhea.size() >= 36) {
    out->ascender = be16s(hhea, 4);
    out->descender = std::abs(static_cast<int>(be16s(hhea, 6)));
    out->line_gap = be16s(hhea, 8);
  } else if (os2.size() >= 78) {
    const bool use_typo = (be16(os2, 62) & 0x0080) != 0;
    const std::int16_t typo_asc = be16s(os2, 68);
    const std::int16_t typo_desc = be16s(os2, 70);
    if (use_typo || typo_asc != 0 || typo_desc != 0) {
      out->ascender = typo_asc;
      out->descender = std::abs(static_cast<int>(typo_desc));
      out->line_gap = be16s(os2, 72);
    } else {
      out->ascender = be16(os2, 74);
      out->descender = be16(os2, 76);
      out->line_gap = 0;
    }
  }
  if (os2.size() >= 78) {
    // PANOSE begins at byte 32: family type 2 with serif style 11 to 15 counts as sans.
    out->sans = os2[32] == 2 && os2[33] >= 11 && os2[33] <= 15;
    // The code-page range needs a table of version 1 or later (82 bytes). The mask keeps bits 17
    // to 21, the five code pages the header lists.
    if (os2.size() >= 82 && be16(os2, 0) != 0) out->cjk_codepages = (be32(os2, 78) & 0x003E0000u) != 0;
  }
  // Coverage is probed only through a Unicode charmap; glyph index 0 means the character is
  // missing.
  if (face.face->charmap && face.face->charmap->encoding == FT_ENCODING_UNICODE) {
    out->has_hangul = FT_Get_Char_Index(face.face, 0xAC00) != 0;
    out->has_han = FT_Get_Char_Index(face.face, 0x4E00) != 0;
    out->has_kana = FT_Get_Char_Index(face.face, 0x3042) != 0;
  }
  // The bytes move into the face, which needs them for later shaping.
  out->font_bytes = std::move(bytes);
  return out;
}

// Empty parts are skipped: "a::b:" gives a and b. A set variable with no usable part yields no
// folder at all, and the defaults are not added.
std::vector<fs::path> default_font_dirs() {
  std::vector<fs::path> out;
  if (auto dirs = env_utf8("KIVO_FONT_DIRS")) {
    std::string_view rest = *dirs;
    while (true) {
      const auto colon = rest.find(':');
      const std::string_view part = rest.substr(0, colon);
      if (!part.empty()) out.emplace_back(std::string(part));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    return out;
  }
  out.emplace_back("/usr/share/fonts");
  out.emplace_back("/usr/local/share/fonts");
  const auto home = env_utf8("HOME");
  // A non-empty XDG_DATA_HOME replaces the HOME-based data folder; ~/.fonts is added whenever HOME
  // is non-empty.
  if (auto xdg = env_utf8("XDG_DATA_HOME"); xdg && !xdg->empty()) {
    out.emplace_back(fs::path(*xdg) / "fonts");
  } else if (home && !home->empty()) {
    out.emplace_back(fs::path(*home) / ".local/share/fonts");
  }
  if (home && !home->empty()) out.emplace_back(fs::path(*home) / ".fonts");
  return out;
}

std::optional<std::string_view> metric_compatible(std::string_view family) {
  static const std::pair<std::string_view, std::string_view> kMap[] = {
      {"timesnewroman", "Liberation Serif"}, {"arial", "Liberation Sans"}, {"helvetica", "Liberation Sans"},
      {"couriernew", "Liberation Mono"},     {"calibri", "Carlito"},      {"cambria", "Caladea"},
  };
  // The table keys are already in normalised form, so case, spaces and hyphens in the request do
  // not matter.
  const std::string key = norm(family);
  for (const auto& [from, to] : kMap)
    if (key == from) return to;
  return std::nullopt;
}

// Regular files wait in m_pending. Any other path is walked as a folder; a missing path yields no
// files. Files are sorted per folder so face numbers, and which face wins a key, do not depend on
// listing order.
FontStore FontStore::scan(std::span<const fs::path> paths) {
  FontStore store;
  for (const fs::path& p : paths) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec) && !ec) {
      store.m_pending.push_back(p);
      continue;
    }
    std::vector<fs::path> files;
    collect_font_files(p, files);
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      auto infos = face_infos_from_file(f);
      store.m_faces.insert(store.m_faces.end(), std::make_move_iterator(infos.begin()),
                           std::make_move_iterator(infos.end()));
    }
  }
  store.index_faces(store.m_faces, 0);
  return store;
}

// The map is keyed by the folder list, so different KIVO_FONT_DIRS values get separate listings.
// The scan runs under the lock, so concurrent first callers wait instead of scanning twice. Each
// caller receives its own copy, caches and pending files included.
FontStore FontStore::scan_default() {
  // Listing every font file costs tens of milliseconds; every engine of the
  // process shares the listing of the same folders.
  static std::mutex mutex;
  static std::map<std::vector<fs::path>, std::shared_ptr<const FontStore>> listings;
  const std::vector<fs::path> dirs = default_font_dirs();
  std::shared_ptr<const FontStore> proto;
  {
    std::lock_guard lock(mutex);
    auto it = listings.find(dirs);
    if (it == listings.end()) it = listings.emplace(dirs, std::make_shared<const FontStore>(scan(dirs))).first;
    proto = it->second;
  }
  return *proto;
}

// try_emplace keeps the first face for a key. Real families are indexed before typographic ones,
// so a "X Medium" face with typographic family "X" cannot take (x, regular) from the true "X"
// regular face, even when it comes first.
void FontStore::index_faces(std::span<const FaceInfo> faces, std::size_t first) {
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const FaceInfo& f = faces[i];
    m_by_family.try_emplace(FamilyKey{norm(f.family), f.bold, f.italic}, first + i);
    if (!f.ps_name.empty()) m_by_ps.try_emplace(norm(f.ps_name), first + i);
  }
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const FaceInfo& f = faces[i];
    if (f.typo_family) m_by_family.try_emplace(FamilyKey{norm(*f.typo_family), f.bold, f.italic}, first + i);
  }
}

void FontStore::load_pending_files() {
  // The vector is cleared after the move because a moved-from vector has no guaranteed contents. A
  // file that fails to read is dropped for good.
  std::vector<fs::path> pending = std::move(m_pending);
  m_pending.clear();
  for (const fs::path& p : pending) {
    auto bytes = read_file(p);
    if (!bytes) continue;
    auto infos = face_infos_from_bytes(p, *bytes);
    const std::size_t first = m_faces.size();
    // Indexing with first equal to the current size, before appending, gives the same face numbers
    // the appended entries receive.
    index_faces(infos, first);
    m_faces.insert(m_faces.end(), std::make_move_iterator(infos.begin()), std::make_move_iterator(infos.end()));
  }
}

std::optional<std::size_t> FontStore::family_idx(std::string_view family, bool bold, bool italic) const {
  if (m_by_family.empty()) return std::nullopt;
  const std::string key = norm(family);
  // Tries are exact, then the other slant, then the other weight, then both flipped. A bold italic
  // request on a family with only regular and bold gets bold.
  const std::pair<bool, bool> tries[] = {{bold, italic}, {bold, !italic}, {!bold, italic}, {!bold, !italic}};
  for (auto [b, i] : tries) {
    auto it = m_by_family.find(FamilyKey{key, b, i});
    if (it != m_by_family.end()) return it->second;
  }
  return std::nullopt;
}

std::optional<std::pair<std::size_t, std::string_view>> FontStore::default_fallback_idx(bool bold, bool italic) const {
  for (std::string_view fam : kDefaultFamilies)
    if (auto idx = family_idx(fam, bold, italic)) return std::pair{*idx, fam};
  return std::nullopt;
}

// A cached face with the same mark is shared. With another mark, a copy is returned and not
// cached, so the cache keeps the first mark. Failed loads are not cached and are retried. Embedded
// faces are always cached, so their placeholder path is never read.
FaceRef FontStore::load_idx(std::size_t idx, const std::optional<std::string>& substituted_for) {
  if (auto it = m_loaded.find(idx); it != m_loaded.end()) {
    if (it->second->substituted_for == substituted_for) return it->second;
    auto copy = std::make_shared<LoadedFace>(*it->second);
    copy->substituted_for = substituted_for;
    return copy;
  }
  if (idx >= m_faces.size()) return nullptr;
  auto bytes = read_file(m_faces[idx].path);
  if (!bytes) return nullptr;
  FaceRef face = build_loaded(m_faces[idx], std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)),
                              substituted_for);
  if (face) m_loaded.emplace(idx, face);
  return face;
}

FaceRef FontStore::fallback(bool bold, bool italic, std::string_view requested) {
  // A default family whose file cannot be loaded any more passes to the next
  // one, so that text is not dropped for a font that vanished after the scan.
  const std::optional<std::string> mark{std::string(requested)};
  for (std::string_view fam : kDefaultFamilies) {
    auto idx = family_idx(fam, bold, italic);
    if (!idx) continue;
    if (FaceRef face = load_idx(*idx, mark)) return face;
  }
  return nullptr;
}

// Pending files are read only after a miss. A found face that fails to load skips the
// metric-compatible step and goes straight to the defaults. A compatible face is marked with the
// family asked for.
FaceRef FontStore::resolve(std::string_view family, bool bold, bool italic) {
  auto idx = family_idx(family, bold, italic);
  if (!idx && !m_pending.empty()) {
    load_pending_files();
    idx = family_idx(family, bold, italic);
  }
  if (idx) {
    if (FaceRef face = load_idx(*idx, std::nullopt)) return face;
  } else if (auto compat = metric_compatible(family)) {
    if (auto cidx = family_idx(*compat, bold, italic))
      if (FaceRef face = load_idx(*cidx, std::string(family))) return face;
  }
  return fallback(bold, italic, family);
}

FaceRef FontStore::resolve_ps(std::string_view ps_name) {
  const std::string key = norm(ps_name);
  auto find_ps = [&]() -> std::optional<std::size_t> {
    auto it = m_by_ps.find(key);
    if (it == m_by_ps.end()) return std::nullopt;
    return it->second;
  };
  auto idx = find_ps();
  if (!idx && !m_pending.empty()) {
    load_pending_files();
    idx = find_ps();
  }
  if (idx) {
    if (FaceRef face = load_idx(*idx, std::nullopt)) return face;
  }
  std::string lower;
  // ASCII lowering suffices because only ASCII words are searched.
  for (char c : ps_name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const bool bold = lower.find("bold") != std::string::npos;
  const bool italic = lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
  // Only when no PostScript name matched: "Foo-BoldItalic" tries family "Foo", bold and italic. A
  // match that failed to load goes straight to the fallback.
  if (!idx) {
    const std::string_view family = ps_name.substr(0, ps_name.find('-'));
    if (auto fidx = family_idx(family, bold, italic))
      if (FaceRef face = load_idx(*fidx, std::nullopt)) return face;
  }
  return fallback(bold, italic, ps_name);
}

bool FontStore::add_embedded(std::span<const std::uint8_t> bytes, const FaceNames* names) {
  return add_embedded(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), names);
}

// Every face is built at once, and only the faces that build are indexed and cached. Because they
// are cached, load_idx never reads their placeholder path.
bool FontStore::add_embedded(FontBytes shared, const FaceNames* names) {
  if (!shared) return false;
  auto infos = face_infos_from_bytes("<embedded>", *shared);
  if (infos.empty()) return false;
  if (names) {
    // Replacement names apply to one face, so any further faces of a collection are dropped.
    infos.resize(1);
    infos[0].family = names->family;
    infos[0].ps_name = names->ps_name;
    infos[0].typo_family = names->typo_family;
  }
  std::vector<FaceInfo> built_infos;
  std::vector<FaceRef> built;
  for (FaceInfo& info : infos) {
    if (FaceRef face = build_loaded(info, shared, std::nullopt)) {
      built_infos.push_back(std::move(info));
      built.push_back(std::move(face));
    }
  }
  if (built.empty()) return false;
  const std::size_t first = m_faces.size();
  index_faces(built_infos, first);
  for (std::size_t i = 0; i < built.size(); ++i) {
    m_faces.push_back(std::move(built_infos[i]));
    m_loaded.emplace(first + i, std::move(built[i]));
  }
  return true;
}

std::vector<std::string> FontStore::families() const {
  // The set sorts and removes duplicates; typographic families are not listed.
  std::set<std::string> set;
  for (const FaceInfo& f : m_faces) set.insert(f.family);
  return {set.begin(), set.end()};
}

}  // namespace kivo_font

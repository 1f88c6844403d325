/*
 * Wraps FreeType for the font store. It keeps one library per thread, opens faces from memory or
 * files, copies raw sfnt tables, and picks the most English entry of a name id, decoded to UTF-8.
 * Callers check every result for emptiness instead of handling FreeType errors.
 */
#include "sfnt.h"

#include <memory>

#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include "kivo_base/utf8.h"

namespace kivo_font::detail {

namespace {

// A failed init leaves lib null; every opener checks for that.
struct LibraryHolder {
  FT_Library lib = nullptr;
  LibraryHolder() {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  ~LibraryHolder() {
    if (lib) FT_Done_FreeType(lib);
  }
};

// Unicode and Microsoft names are UTF-16 big-endian: D800 DC00 combines to U+10000, and a lone
// surrogate becomes U+FFFD. An odd final byte is ignored.
std::string decode_name(const FT_SfntName& n) {
  std::string out;
  const bool utf16 = n.platform_id == TT_PLATFORM_APPLE_UNICODE || n.platform_id == TT_PLATFORM_MICROSOFT;
  if (utf16) {
    for (FT_UInt i = 0; i + 1 < n.string_len; i += 2) {
      char32_t u = static_cast<char32_t>((n.string[i] << 8) | n.string[i + 1]);
      // A high surrogate in the last two bytes falls to the branch below and becomes U+FFFD.
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n.string_len) {
        char32_t lo = static_cast<char32_t>((n.string[i + 2] << 8) | n.string[i + 3]);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        } else {
          u = 0xFFFD;
        }
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        u = 0xFFFD;
      }
      kivo::utf8::append(out, u);
    }
  } else {
    // Single-byte encodings (Macintosh Roman and the like): ASCII is exact, the
    // upper half is taken as Latin-1, which is close enough for font names.
    for (FT_UInt i = 0; i < n.string_len; ++i) kivo::utf8::append(out, n.string[i]);
  }
  return out;
}

// 0 en-US, 1 other English, 2 no language tag, 3 anything else.
int language_rank(const FT_SfntName& n) {
  // Microsoft language ids keep the primary language in the low ten bits, where 0x09 is English;
  // 0x0409 is US English.
  if (n.platform_id == TT_PLATFORM_MICROSOFT) {
    if (n.language_id == 0x0409) return 0;
    if ((n.language_id & 0x3FF) == 0x09) return 1;
    return 3;
  }
  if (n.platform_id == TT_PLATFORM_MACINTOSH) return n.language_id == TT_MAC_LANGID_ENGLISH ? 1 : 3;
  if (n.platform_id == TT_PLATFORM_APPLE_UNICODE) return 2;
  return 3;
}

}  // namespace

FT_Library ft_library() {
  // One library per thread, freed at thread exit, because a FreeType library is not shared across
  // threads.
  thread_local LibraryHolder holder;
  return holder.lib;
}

FaceHandle open_memory_face(std::span<const std::uint8_t> bytes, std::uint32_t index) {
  FT_Library lib = ft_library();
  if (!lib || bytes.empty()) return {};
  FT_Face face = nullptr;
  // FreeType does not copy a memory face's buffer, so the bytes must outlive the handle.
  if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), static_cast<FT_Long>(index), &face) != 0)
    return {};
  return FaceHandle(face);
}

FaceHandle open_file_face(const char* path, std::uint32_t index) {
  FT_Library lib = ft_library();
  if (!lib) return {};
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, static_cast<FT_Long>(index), &face) != 0) return {};
  return FaceHandle(face);
}

// The first call only asks for the length. A missing or empty table gives an empty vector, which
// callers' size checks treat as absent.
std::vector<std::uint8_t> table(FT_Face face, std::uint32_t tag) {
  FT_ULong len = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &len) != 0 || len == 0) return {};
  std::vector<std::uint8_t> out(len);
  if (FT_Load_Sfnt_Table(face, tag, 0, out.data(), &len) != 0) return {};
  return out;
}

std::string english_name(FT_Face face, std::uint16_t name_id) {
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  int best_rank = 4;
  FT_SfntName best{};
  // The strict comparison keeps the first name of the best rank. en-US ends the search early, and
  // a rank still 4 means the id is absent.
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n{};
    if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != name_id) continue;
    const int rank = language_rank(n);
    if (rank < best_rank) {
      best_rank = rank;
      best = n;
      if (rank == 0) break;
    }
  }
  if (best_rank == 4) return {};
  return decode_name(best);
}

}  // namespace kivo_font::detail

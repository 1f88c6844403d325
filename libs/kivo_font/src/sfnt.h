// Reading the few sfnt tables the store needs, through FreeType.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kivo_font::detail {

/// The FreeType library of the calling thread.
FT_Library ft_library();

/// Owns one FT_Face.
struct FaceHandle {
  FT_Face face = nullptr;
  FaceHandle() = default;
  explicit FaceHandle(FT_Face f) : face(f) {}
  FaceHandle(const FaceHandle&) = delete;
  FaceHandle& operator=(const FaceHandle&) = delete;
  FaceHandle(FaceHandle&& o) noexcept : face(o.face) { o.face = nullptr; }
  ~FaceHandle() {
    if (face) FT_Done_Face(face);
  }
  explicit operator bool() const { return face != nullptr; }
};

FaceHandle open_memory_face(std::span<const std::uint8_t> bytes, std::uint32_t index);
FaceHandle open_file_face(const char* path, std::uint32_t index);

/// The raw bytes of a table; empty when the face has none.
std::vector<std::uint8_t> table(FT_Face face, std::uint32_t tag);

inline std::uint16_t be16(std::span<const std::uint8_t> t, std::size_t at) {
  return static_cast<std::uint16_t>((t[at] << 8) | t[at + 1]);
}
inline std::int16_t be16s(std::span<const std::uint8_t> t, std::size_t at) {
  return static_cast<std::int16_t>(be16(t, at));
}
inline std::uint32_t be32(std::span<const std::uint8_t> t, std::size_t at) {
  return (static_cast<std::uint32_t>(be16(t, at)) << 16) | be16(t, at + 2);
}

/// A name record of the id: en-US, else English, else without a language tag,
/// else the first one; empty when there is none.
std::string english_name(FT_Face face, std::uint16_t name_id);

constexpr std::uint32_t tag(char a, char b, char c, char d) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

}  // namespace kivo_font::detail

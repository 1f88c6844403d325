// Bounds-checked little-endian access to archive bytes, checked offset arithmetic,
// and the raw-deflate and CRC-32 services used by reader and writer.
#pragma once

#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_opc/error.h"

// Evaluates an expression of type std::expected<T, OpcError>, returns its error from the
// enclosing function, else declares `T var` holding the value.
#define KIVO_OPC_TRY(var, expr)                                         \
  auto var##_result = (expr);                                           \
  if (!var##_result) return std::unexpected(std::move(var##_result.error())); \
  auto var = std::move(*var##_result)

namespace kivo_opc::detail {

using error::OpcError;

// Record signatures, APPNOTE 4.3.
inline constexpr std::uint32_t kLocalSig = 0x04034B50;
inline constexpr std::uint32_t kCentralSig = 0x02014B50;
inline constexpr std::uint32_t kEocdSig = 0x06054B50;
inline constexpr std::uint32_t kEocd64Sig = 0x06064B50;
inline constexpr std::uint32_t kLocatorSig = 0x07064B50;
inline constexpr std::uint32_t kDescriptorSig = 0x08074B50;

/// `a + b`, or Arithmetic when the sum does not fit 64 bits.
[[nodiscard]] inline std::expected<std::uint64_t, OpcError> checked_add(std::uint64_t a, std::uint64_t b) {
  if (a > std::numeric_limits<std::uint64_t>::max() - b) return std::unexpected(OpcError::Arithmetic{});
  return a + b;
}

/// Truncated for a read of `need` bytes at `at` that runs past the end of `size` bytes.
inline OpcError truncated(std::uint64_t at, std::uint64_t need, std::uint64_t size) {
  return OpcError::Truncated{at, need, at < size ? size - at : 0};
}

/// Whether [at, at + need) lies inside `size` bytes (no overflow possible).
inline bool fits(std::uint64_t at, std::uint64_t need, std::uint64_t size) {
  return at <= size && need <= size - at;
}

/// Little-endian field of `N` bytes at `at`; Truncated when it does not lie inside `bytes`.
template <typename T>
[[nodiscard]] std::expected<T, OpcError> read_le(std::string_view bytes, std::uint64_t at) {
  if (!fits(at, sizeof(T), bytes.size())) return std::unexpected(truncated(at, sizeof(T), bytes.size()));
  T v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    v |= static_cast<T>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return v;
}

inline auto read_u16(std::string_view b, std::uint64_t at) { return read_le<std::uint16_t>(b, at); }
inline auto read_u32(std::string_view b, std::uint64_t at) { return read_le<std::uint32_t>(b, at); }
inline auto read_u64(std::string_view b, std::uint64_t at) { return read_le<std::uint64_t>(b, at); }

/// Unchecked read for offsets the parse has already validated.
template <typename T>
T load_le(std::string_view bytes, std::uint64_t at) {
  T v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    v |= static_cast<T>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return v;
}

/// Overwrites `sizeof(T)` bytes at `at` of `out` (which must hold them).
template <typename T>
void store_le(std::string& out, std::size_t at, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

template <typename T>
void append_le(std::string& out, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// The ZIP CRC-32 (reflected 0xEDB88320, initial and final complement).
std::uint32_t crc32(std::string_view data);

/// Raw deflate (no zlib header) at level 6.
std::string deflate_raw(std::string_view data);

/// Inflates raw deflate data; nothing when the stream is malformed, ends early, or its
/// output would exceed `limit` bytes. `expected_size` only sizes the first buffer.
[[nodiscard]] std::optional<std::string> inflate_raw(std::string_view data, std::uint64_t expected_size,
                                                   std::uint64_t limit);

}  // namespace kivo_opc::detail

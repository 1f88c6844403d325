#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "bytes.h"
#include "kivo_base/panic.h"

namespace kivo_opc::detail {

namespace {

// zlib counts in 32-bit units; larger buffers are fed in pieces of this size.
constexpr std::size_t kMaxChunk = 1u << 30;

// Raw deflate: a negative window size tells zlib to write and expect no zlib header.
constexpr int kRawWindowBits = -15;

}  // namespace

std::uint32_t crc32(std::string_view data) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  while (!data.empty()) {
    const std::size_t n = std::min(data.size(), kMaxChunk);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(n));
    data.remove_prefix(n);
  }
  return static_cast<std::uint32_t>(crc);
}

std::string deflate_raw(std::string_view data) {
  z_stream zs{};
  if (deflateInit2(&zs, 6, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    kivo::panic("zlib deflateInit2 thất bại");
  }
  std::string out;
  out.resize(deflateBound(&zs, static_cast<uLong>(std::min(data.size(), kMaxChunk))) + 64);
  std::size_t in_pos = 0;
  std::size_t out_pos = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (zs.avail_in == 0) {
      const std::size_t n = std::min(data.size() - in_pos, kMaxChunk);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in_pos));
      zs.avail_in = static_cast<uInt>(n);
      in_pos += n;
    }
    if (out_pos == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min(out.size() - out_pos, kMaxChunk);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + out_pos);
    zs.avail_out = static_cast<uInt>(room);
    rc = deflate(&zs, in_pos == data.size() ? Z_FINISH : Z_NO_FLUSH);
    out_pos += room - zs.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&zs);
      kivo::panicf("zlib deflate thất bại: {}", rc);
    }
  }
  deflateEnd(&zs);
  out.resize(out_pos);
  return out;
}

std::optional<std::string> inflate_raw(std::string_view data, std::uint64_t expected_size, std::uint64_t limit) {
  z_stream zs{};
  if (inflateInit2(&zs, kRawWindowBits) != Z_OK) kivo::panic("zlib inflateInit2 thất bại");
  std::string out;
  // The stated size is only a hint: a hostile archive may understate or overstate it.
  // Deflate expands by at most 1032:1 (a 258-byte match costs at least two bits), which
  // bounds a believable first buffer. One byte more than expected lets a correct stream
  // reach its end marker in one pass.
  const std::uint64_t most = std::uint64_t{data.size()} * 1032 + 1024;
  out.resize(static_cast<std::size_t>(std::min({expected_size, limit, most})) + 1);
  std::size_t in_pos = 0;
  std::size_t out_pos = 0;
  bool ok = false;
  for (;;) {
    if (zs.avail_in == 0 && in_pos < data.size()) {
      const std::size_t n = std::min(data.size() - in_pos, kMaxChunk);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in_pos));
      zs.avail_in = static_cast<uInt>(n);
      in_pos += n;
    }
    if (out_pos == out.size()) {
      if (out.size() > limit) break;  // more output than allowed
      out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(out.size() * 2, limit + 1)));
    }
    const std::size_t room = std::min(out.size() - out_pos, kMaxChunk);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + out_pos);
    zs.avail_out = static_cast<uInt>(room);
    const uInt avail_in_before = zs.avail_in;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = room - zs.avail_out;
    out_pos += produced;
    if (rc == Z_STREAM_END) {
      ok = out_pos <= limit;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // data or memory error
    const bool progress = produced != 0 || zs.avail_in != avail_in_before;
    if (!progress && zs.avail_out != 0) break;  // input exhausted before the end of the stream
  }
  inflateEnd(&zs);
  if (!ok) return std::nullopt;
  out.resize(out_pos);
  return out;
}

}  // namespace kivo_opc::detail

#include <algorithm>
#include <cstring>

#include <libdeflate.h>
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

std::uint32_t crc32(std::string_view data) { return libdeflate_crc32(0, data.data(), data.size()); }

// The whole part is in memory, so one call compresses it: libdeflate at zlib's
// default level writes a comparable stream in a fraction of zlib's time.
std::string deflate_raw(std::string_view data) {
  struct Compressor {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    ~Compressor() { libdeflate_free_compressor(c); }
  };
  // One per thread: allocating it costs more than compressing a small part.
  thread_local const Compressor compressor;
  if (!compressor.c) kivo::panic("libdeflate_alloc_compressor thất bại");
  std::string out;
  // Written by the compressor, not zero-filled first.
  out.resize_and_overwrite(libdeflate_deflate_compress_bound(compressor.c, data.size()), [&](char* p, std::size_t n) {
    return libdeflate_deflate_compress(compressor.c, data.data(), data.size(), p, n);
  });
  if (out.empty() && !data.empty()) kivo::panic("libdeflate: bound too small");
  return out;
}

namespace {

/// The stream inflated in one call when it yields exactly `size` bytes (what the
/// directory states); nothing otherwise, and the streaming path decides.
std::optional<std::string> inflate_whole(std::string_view data, std::size_t size) {
  struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
  };
  thread_local const Decompressor decompressor;
  if (!decompressor.d) return std::nullopt;
  std::string out;
  bool whole = false;
  out.resize_and_overwrite(size, [&](char* p, std::size_t n) -> std::size_t {
    std::size_t in_used = 0;
    std::size_t produced = 0;
    const auto rc = libdeflate_deflate_decompress_ex(decompressor.d, data.data(), data.size(), p, n, &in_used, &produced);
    whole = rc == LIBDEFLATE_SUCCESS && produced == n;
    return whole ? n : 0;
  });
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> inflate_raw(std::string_view data, std::uint64_t expected_size, std::uint64_t limit) {
  // The stated size is believed only when the stream ends exactly there; a stream
  // that is longer, shorter or broken takes the bounded streaming path below.
  const std::uint64_t most = std::uint64_t{data.size()} * 1032 + 1024;
  if (expected_size > 0 && expected_size <= limit && expected_size <= most)
    if (auto whole = inflate_whole(data, static_cast<std::size_t>(expected_size))) return whole;
  z_stream zs{};
  if (inflateInit2(&zs, kRawWindowBits) != Z_OK) kivo::panic("zlib inflateInit2 thất bại");
  std::string out;
  // The stated size is only a hint: a hostile archive may understate or overstate it.
  // Deflate expands by at most 1032:1 (a 258-byte match costs at least two bits), which
  // bounds a believable first buffer. One byte more than expected lets a correct stream
  // reach its end marker in one pass.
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

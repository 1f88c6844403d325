#include "kivo_base/heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kivo::heap {

void prefer_huge_pages() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  static bool done = false;
  if (done) return;
  done = true;
  constexpr std::size_t stretch = std::size_t{256} << 20;
  constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
  // The heap grows by the stretch at a time and keeps what it has (freeing never
  // hands the stretch back page by page).
  mallopt(M_TOP_PAD, static_cast<int>(stretch));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(stretch));
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (before == static_cast<std::uintptr_t>(-1)) return;
  // Heap blocks until the heap grows (by the stretch), then given back.
  void* probes[64] = {};
  std::size_t taken = 0;
  auto after = before;
  while (taken < 64 && after == before) {
    probes[taken++] = std::malloc(std::size_t{64} << 10);
    after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  }
  const std::uintptr_t first = (before + large - 1) & ~(large - 1);
  const std::uintptr_t last = after & ~(large - 1);
  if (after > before && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  for (std::size_t i = 0; i < taken; ++i) std::free(probes[i]);
#endif
}

}  // namespace kivo::heap

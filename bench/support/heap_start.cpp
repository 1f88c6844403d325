// The benchmarks run with the heap set up as the program sets it up at its start.
#include "kivo_base/heap.h"

namespace {

const bool heap_ready = [] {
  kivo::heap::prefer_huge_pages();
  return true;
}();

}  // namespace

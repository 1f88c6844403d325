// Asking the kernel for large pages under the heap.
//
// Opening and laying out a long document touches a few hundred megabytes of small
// heap blocks; each first touch of a 4 KiB page is a fault that costs tens of
// microseconds on a virtual machine. Backing the heap's first stretch with 2 MiB
// pages (where the kernel allows them on request) takes most of those faults away.
#pragma once

namespace kivo::heap {

/// Grows the heap by one large stretch and asks the kernel to back it with large
/// pages. Call once, early, from the program's start. Nothing is touched: pages are
/// still given only when first used. Does nothing where the C library or the
/// kernel does not offer it, and under the address sanitizer.
void prefer_huge_pages();

}  // namespace kivo::heap

// Hands the heap's free pages back to the system. A decoding's pieces
// (a picture's full-size pixels, a sound's decoded blocks) are freed into
// the heap, which keeps them resident: small blocks are not returned one by
// one, and the next allocations would otherwise land above them.
#pragma once

#include <cstddef>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kc {

// Blocks from 128 KiB up (a picture's pixels, a sound's samples) are given
// pages of their own, handed back when freed. glibc would otherwise raise
// that threshold each time such a block is freed, and put the next ones in
// the heap, where their holes outlive them.
inline void map_large_blocks_apart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

inline void release_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kc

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

inline void release_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kc

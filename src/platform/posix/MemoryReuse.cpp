#include "platform/MemoryReuse.h"

#include <cstdlib>  // defines __GLIBC__ where it is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Above a frame's worth at 4K: the trim and the separate mapping of large blocks never
    // happen in a frame's round of allocations.
    constexpr int kThreshold = 256 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kThreshold);
    mallopt(M_MMAP_THRESHOLD, kThreshold);
#endif
}

}  // namespace platform

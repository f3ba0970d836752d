#include "platform/base/memory.h"

#include <cstdlib>  // defines __GLIBC__ there

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void map_big_blocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 1);  // before any thread starts
#endif
}

void return_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace eng

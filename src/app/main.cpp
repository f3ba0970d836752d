#include <cstdlib>  // defines __GLIBC__ there

#include "app/app.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Scenes decode and let go of atlas pages of several MiB. glibc raises its mmap threshold each time
// such a block is freed, so the next pages come from the heap and stay there: over a whole game the
// process grew by every scene's pages. A fixed threshold keeps big blocks mapped and returned.
void return_big_blocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
}  // namespace

int main(int argc, char** argv) {
  return_big_blocks();
  return salon::run_app(argc, argv);
}

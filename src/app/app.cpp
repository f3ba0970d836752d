#include "app/app.h"

#include <cstdio>

namespace salon {
int run_app(int, char**) {
  std::puts("salon: not wired yet");
  return 0;
}
}  // namespace salon

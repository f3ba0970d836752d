/*
 * Maps big memory blocks first, then returns run_app's result as exit status.
 */
#include "app/app.h"
#include "platform/base/memory.h"

int main(int argc, char** argv) {
  eng::map_big_blocks();
  return salon::run_app(argc, argv);
}

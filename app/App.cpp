#include "app/App.h"

#include <cstdio>

namespace tilestack {
int RunApp(int argc, char** argv) {
  std::puts("tilestack");
  return 0;
}
}  // namespace tilestack

#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzTargets.h"

namespace kit::fuzz {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace kit::fuzz

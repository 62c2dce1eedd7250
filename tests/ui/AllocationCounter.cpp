#include "tests/ui/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local size_t counted = 0;
}  // namespace

void* operator new(size_t size) {
  if (counting) ++counted;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace kit::test {

size_t allocationsDuring(const std::function<void()>& f) {
  counted = 0;
  counting = true;
  f();
  counting = false;
  return counted;
}

}  // namespace kit::test

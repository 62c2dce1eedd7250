#pragma once
// Counts the heap allocations (operator new) the calling thread makes while a function
// runs; the counting operator new is this test binary's own (AllocationCounter.cpp).
#include <cstddef>
#include <functional>

namespace kit::test {

size_t allocationsDuring(const std::function<void()>& f);

}  // namespace kit::test

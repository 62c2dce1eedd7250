// The libFuzzer entry of one target, chosen by KIT_FUZZ_TARGET at compile time.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return KIT_FUZZ_TARGET(data, size);
}

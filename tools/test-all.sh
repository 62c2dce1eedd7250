#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds every configuration and runs every test suite.
# Fails when any build or test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs CMAKE_BUILD_PARALLEL_LEVEL=$jobs

# One code style: every C and C++ file matches the root's .clang-format.
echo "== format" >&2
git ls-files -z '*.c' '*.cpp' '*.h' '*.inc' | xargs -0 clang-format --dry-run --Werror
# No include runs back up kit's floors (nor kit/ui's rooms).
tools/check-floors.sh

# Editor tests need an X server; start a private Xvfb when none is given.
source tools/private-xvfb.sh

for preset in release debug tsan; do
  echo "== $preset" >&2
  cmake --workflow --preset "$preset"
done

# The libFuzzer programs (clang), about a minute each.
echo "== fuzz" >&2
tools/fuzz.sh

# The Windows x64 cross-build, its tests under Wine (headless prefix, removed afterwards).
echo "== windows-release" >&2
tools/test-windows.sh

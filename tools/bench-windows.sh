#!/usr/bin/env bash
# The signal path's cost in the Linux build and in the Windows build (under Wine) in one
# run, interleaved three times each; prints nanoseconds per stereo frame, the
# Windows/Linux ratio of the medians, and the size of the Windows Dunlo.clap.
# Builds the release and windows-release presets first.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in release windows-release; do
  [ -f build/$preset/CMakeCache.txt ] || cmake --preset $preset >/dev/null
  cmake --build --preset $preset --target cross_bench dunlo_clap >/dev/null
done

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dunlo-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
results=$(mktemp -d "${TMPDIR:-/tmp}/dunlo-bench.XXXXXX")
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX" "$results"' EXIT
"$wine" wineboot -i >/dev/null 2>&1
wineserver -w

for round in 1 2 3; do
  build/release/bench/windows/cross_bench build/release/Dunlo.clap >>"$results/linux"
  "$wine" build/windows-release/bench/windows/cross_bench.exe build/windows-release/Dunlo.clap \
    2>/dev/null | tr -d '\r' >>"$results/windows"
done

median() { grep "^$1 " "$2" | awk '{print $2}' | sort -n | sed -n 2p; }
printf '%-18s %10s %10s %8s\n' "ns per frame" linux windows ratio
for name in $(awk '{print $1}' "$results/linux" | sort -u); do
  l=$(median "$name" "$results/linux")
  w=$(median "$name" "$results/windows")
  printf '%-18s %10s %10s %8s\n' "$name" "$l" "$w" "$(awk -v l="$l" -v w="$w" 'BEGIN{printf "%.3f", w/l}')"
done
echo "Windows Dunlo.clap: $(stat -c %s build/windows-release/Dunlo.clap) bytes"

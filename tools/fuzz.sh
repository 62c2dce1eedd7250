#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (address and undefined-behaviour sanitizers)
# and runs each for KIT_FUZZ_SECONDS (default 60) from its seed corpus in tests/fuzz/corpus.
# New inputs stay in the build folder; a crash fails the run and leaves its input in
# build/fuzz/artifacts: add it to the target's corpus folder as a fixture, then fix it.
# Called by tools/test-all.sh; runs on its own too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
seconds=${KIT_FUZZ_SECONDS:-60}
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S . -B $build -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUNLO_EDITOR=OFF -DDUNLO_BENCH=OFF -DKIT_FUZZ=ON \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build $build --target fuzz_state fuzz_presetPath fuzz_valueText

declare -A corpus=([state]=state [presetPath]=preset-path [valueText]=value-text)
mkdir -p $build/artifacts
for target in state presetPath valueText; do
  work=$build/corpus/$target
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds} s" >&2
  log=$build/fuzz_$target.log
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$work" "tests/fuzz/corpus/${corpus[$target]}" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz_$target failed; its input is in $build/artifacts" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" >&2 || true
done

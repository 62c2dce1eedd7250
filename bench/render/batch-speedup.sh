#!/usr/bin/env bash
# The speed-up of dunlo render's batches: 16 copies of the demo's 8-second stereo bass
# line rendered with HQ on by 1, 2, 4 and 8 jobs; prints the wall time of each and its
# speed-up over one job. Needs the release build; other load on the machine shows.
set -euo pipefail
cd "$(dirname "$0")/../.."
dunlo=build/release/tools/dunlo/dunlo
clap=build/release/Dunlo.clap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dunlo" render --demo "$work/demo.wav" --plugin "$clap" >/dev/null || [ $? -eq 3 ]
inputs=()
for i in $(seq -w 1 16); do
  cp "$work/demo-dry.wav" "$work/in-$i.wav"
  inputs+=("$work/in-$i.wav")
done
one=""
for jobs in 1 2 4 8; do
  start=$(date +%s.%N)
  "$dunlo" render "${inputs[@]}" --out-dir "$work/out-$jobs" --jobs "$jobs" --set hq=on --plugin "$clap" >/dev/null
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc -l)
  [ -n "$one" ] || one=$seconds
  printf '%d jobs: %.2f s, speed-up %.2f\n' "$jobs" "$seconds" "$(echo "$one / $seconds" | bc -l)"
done

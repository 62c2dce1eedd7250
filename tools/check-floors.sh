#!/usr/bin/env bash
# Fails when an include runs back up the floors, or across to a folder of the same floor.
# kit is a stack of floors, each folder (and each room of kit/ui) on one; a file may
# include its own folder and any lower floor, never a higher one or a neighbour. The
# product's signal path, product/dsp, includes only itself; kit includes no product,
# tool or test. Run at the root of a checkout (tools/test-all.sh does, in its format step).
set -euo pipefail
cd "$(dirname "$0")/.."

# folder floor: the longest folder that holds a file places it.
floors='
kit/assets 0
kit/param 0
kit/glyph 10
kit/state 10
kit/plugin 20
kit/ui 30
kit/ui/draw 30
kit/ui/view 31
kit/ui/desktop 31
kit/ui/widgets 32
kit/ui/stage 32
kit/ui/window 33
kit/vst3 30
kit/third_party 40
kit/shot 50
'

git ls-files -z 'kit/*.c' 'kit/*.cpp' 'kit/*.h' 'product/dsp/*.cpp' 'product/dsp/*.h' |
  xargs -0 grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' /dev/null |
  awk -v floors="$floors" '
    BEGIN {
      n = split(floors, rows, "\n")
      for (i = 1; i <= n; ++i)
        if (split(rows[i], f, " ") == 2) floor[f[1]] = f[2]
    }
    # The folder of the table that holds path, or "" when none does.
    function room(path,   best, r) {
      best = ""
      for (r in floor)
        if (index(path, r "/") == 1 && length(r) > length(best)) best = r
      return best
    }
    {
      file = $0; sub(/:.*/, "", file)
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      if (file ~ /^product\/dsp\//) {
        if (target !~ /^product\/dsp\//) { print file ": includes " target " (product/dsp includes only itself)"; bad = 1 }
        next
      }
      if (target ~ /^(product|tools|tests|bench)\//) { print file ": includes " target " (kit includes no product, tool or test)"; bad = 1; next }
      from = room(file); to = room(target)
      if (from == "" || to == "" || from == to) next
      if (floor[to] + 0 >= floor[from] + 0) {
        print file ": includes " target " (" to ", floor " floor[to] ", is not below " from ", floor " floor[from] ")"
        bad = 1
      }
    }
    END { exit bad }
  '

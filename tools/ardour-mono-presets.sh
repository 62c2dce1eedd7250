#!/bin/sh
# Ardour 7 with the built VST3, headless (by hand, not in CI): Dunlo on a mono and on a
# stereo track; Ardour's preset menu lists its presets and loading one returns. A
# restartComponent from inside Ardour's program change hangs it for good; the timeout
# turns that into a failure.
#   tools/ardour-mono-presets.sh [path/to/Dunlo.vst3]   (default build/release/Dunlo.vst3)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
"$here/ardour-lua-steps.sh" "${1:-$here/../build/release/Dunlo.vst3}" "$here/ardour-mono-presets.lua" presets
echo "PASS: presets listed and loaded on a mono and a stereo track"

#!/bin/sh
# Ardour 7 with the built VST3, headless (by hand, not in CI): Dunlo on a mono and on a
# stereo track; Ardour's preset menu lists its presets and loading one returns. A
# restartComponent from inside Ardour's program change hangs it for good; the timeout
# turns that into a failure.
#   tools/ardour-mono-presets.sh [path/to/Dunlo.vst3]   (default build/release/Dunlo.vst3)
# Needs Debian's ardour (ardour7-lua); everything happens in a temporary HOME.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "${1:-$here/../build/release/Dunlo.vst3}" && pwd)
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found: apt-get install ardour" >&2; exit 2; }

work=$(mktemp -d /tmp/dunlo-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME/.vst3"
cp -R "$bundle" "$HOME/.vst3/Dunlo.vst3"
# Ardour takes a scan's cache only when it is newer than the module, to the second.
find "$HOME/.vst3" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/Dunlo.vst3" >/dev/null

for step in presets; do
  echo "== $step"
  status=0
  DUNLO_STEP=$step DUNLO_SESSION="$work/session" timeout -k 10 120 ardour7-lua "$here/ardour-mono-presets.lua" \
    >"$work/$step.log" 2>&1 || status=$?
  grep -v 'Falling back to Reasonable Synth' "$work/$step.log" || true
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "FAIL: Ardour hung in the $step step (stopped after 120 s)"
    exit 1
  elif [ "$status" -ne 0 ]; then
    echo "FAIL: the $step step ended with status $status"
    exit 1
  fi
done
echo "PASS: presets listed and loaded on a mono and a stereo track"

#!/bin/sh
# Runs a Lua script of Ardour 7's headless tool once per step against the built VST3, in a
# temporary HOME where only that bundle is installed and scanned (by hand, not in CI).
#   tools/ardour-lua-steps.sh BUNDLE SCRIPT.lua STEP...
# Each step sees DUNLO_STEP and DUNLO_SESSION (one session folder for all the steps). A
# step that takes over 120 s counts as a hang. Needs Debian's ardour (ardour7-lua).
set -eu
[ $# -ge 3 ] || { echo "usage: tools/ardour-lua-steps.sh BUNDLE SCRIPT.lua STEP..." >&2; exit 2; }
bundle=$(cd "$1" && pwd)
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found: apt-get install ardour" >&2; exit 2; }

work=$(mktemp -d /tmp/dunlo-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME/.vst3"
cp -R "$bundle" "$HOME/.vst3/Dunlo.vst3"
# Ardour takes a scan's cache only when it is newer than the module, to the second.
find "$HOME/.vst3" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/Dunlo.vst3" >/dev/null

for step in "$@"; do
  echo "== $step"
  status=0
  DUNLO_STEP=$step DUNLO_SESSION="$work/session" timeout -k 10 120 ardour7-lua "$script" \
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

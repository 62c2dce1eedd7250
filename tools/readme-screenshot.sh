#!/usr/bin/env bash
# Makes docs/editor.png again: the default editor with the demo bass line playing, as
# the capture tool photographs it in the test host. Builds the release first; starts a
# private Xvfb when no DISPLAY is given.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target editor_screenshot

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi

mkdir -p docs
rm -f docs/editor.png
KIT_SHOT="$PWD/docs/editor.png" build/release/tools/screenshot/editor_screenshot
[ -s docs/editor.png ] || { echo "readme-screenshot: docs/editor.png was not written" >&2; exit 1; }
echo "docs/editor.png"

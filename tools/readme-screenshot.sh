#!/usr/bin/env bash
# Makes docs/editor.png again: the default editor with the demo bass line playing, as
# the capture tool photographs it in the test host. Builds the release first; starts a
# private Xvfb when no DISPLAY is given.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target editor_screenshot

source tools/private-xvfb.sh

mkdir -p docs
rm -f docs/editor.png
KIT_SHOT="$PWD/docs/editor.png" build/release/tools/screenshot/editor_screenshot
[ -s docs/editor.png ] || { echo "readme-screenshot: docs/editor.png was not written" >&2; exit 1; }
echo "docs/editor.png"

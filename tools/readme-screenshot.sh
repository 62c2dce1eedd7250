#!/usr/bin/env bash
# Makes docs/editor.png again: the default editor with the demo bass line playing, as
# the capture tool photographs it in the test host; and docs/demo-spectrum.png, the
# picture dunlo render --demo draws of the same bass line (no display needed for that).
# Builds the release first; starts a private Xvfb when no DISPLAY is given.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target editor_screenshot dunlo dunlo_clap

source tools/private-xvfb.sh

mkdir -p docs
rm -f docs/editor.png
KIT_SHOT="$PWD/docs/editor.png" build/release/tools/screenshot/editor_screenshot
[ -s docs/editor.png ] || { echo "readme-screenshot: docs/editor.png was not written" >&2; exit 1; }
echo "docs/editor.png"

demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
build/release/tools/dunlo/dunlo render --demo "$demo/dunlo-demo.wav" --plugin build/release/Dunlo.clap \
  --plot docs/demo-spectrum.png >/dev/null
echo "docs/demo-spectrum.png"

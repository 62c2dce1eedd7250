#!/usr/bin/env bash
# Cross-builds the Windows x64 release (mingw-w64) and runs its tests under Wine in a
# private, headless Wine prefix that is removed afterwards. Called by tools/test-all.sh;
# runs on its own too (the editor tests need DISPLAY, e.g. an Xvfb server).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=windows-release
build=build/$preset

cmake --preset $preset >/dev/null
cmake --build --preset $preset

# A fresh prefix per run: nothing from the user's ~/.wine, no installer dialogs.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dunlo-wine.XXXXXX")
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
stop_wine() {
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$WINEPREFIX wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT

started=$(date +%s)
"$wine" wineboot -i >/dev/null 2>&1
wineserver -p 60 2>/dev/null || true   # the server stays between the many short runs
echo "== wine prefix ready in $(( $(date +%s) - started )) s" >&2

ctest --preset $preset

dunlo=$build/tools/dunlo/dunlo.exe
plugin=$build/Dunlo.clap
if [ -f "$dunlo" ] && [ -f "$plugin" ]; then
  echo "== dunlo.exe info" >&2
  "$wine" "$dunlo" info "$(winepath -w "$plugin" 2>/dev/null || echo "$plugin")"
fi
echo "== windows tests done in $(( $(date +%s) - started )) s" >&2

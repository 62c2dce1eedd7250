#!/usr/bin/env bash
# Cross-builds the Windows x64 release (mingw-w64) and runs its tests under Wine in a
# private, headless Wine prefix that is removed afterwards. Called by tools/test-all.sh;
# runs on its own too (the editor tests need DISPLAY, e.g. an Xvfb server).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=windows-release

cmake --preset $preset >/dev/null
cmake --build --preset $preset

# Windows need an X server under Wine; start a private Xvfb when none is given.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 141 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi

# A fresh prefix per run: nothing from the user's ~/.wine, no installer dialogs.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dunlo-wine.XXXXXX")
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
stop_wine() {
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$WINEPREFIX wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_wine EXIT

started=$(date +%s)
"$wine" wineboot -i >/dev/null 2>&1
# wineboot leaves work running (the font cache among it) that stalls every window
# created meanwhile for seconds: wait until it is done. Then one server and its
# services stay up for all the short runs; the services start here, with their output
# to /dev/null, or they would hold a test's output pipe (and CTest) open.
wineserver -w
wineserver -p
"$wine" wineboot >/dev/null 2>&1
echo "== wine prefix ready in $(( $(date +%s) - started )) s" >&2
# Wine brings no Chinese font: Debian's WenQuanYi Micro Hei (fonts-wqy-microhei) stands
# in for Microsoft YaHei where Windows keeps it, so the editor's search of the Windows
# font folder for characters its own faces lack is tested too.
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WINEPREFIX/drive_c/windows/Fonts/msyh.ttc"

ctest --preset $preset

# The same cases through the Linux and the Windows Dunlo.clap: equal within a few
# float ulps (the comparison says whether they are bit-exact).
echo "== Windows vs Linux audio" >&2
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build --preset release --target cross_render dunlo_clap >/dev/null
renders=$(mktemp -d "${TMPDIR:-/tmp}/dunlo-renders.XXXXXX")
build/release/tests/windows/cross_render build/release/Dunlo.clap "$renders/linux.f32" >/dev/null
"$wine" build/$preset/tests/windows/cross_render.exe build/$preset/Dunlo.clap "$renders/windows.f32" >/dev/null
status=0
build/release/tests/windows/cross_render --compare "$renders/linux.f32" "$renders/windows.f32" 4 || status=$?
rm -rf "$renders"
[ $status -eq 0 ] || { echo "Windows and Linux audio differ" >&2; exit 1; }

echo "== windows tests done in $(( $(date +%s) - started )) s" >&2

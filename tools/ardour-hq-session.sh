#!/bin/sh
# Ardour 7 with the built VST3, headless (by hand, not in CI): saves a session whose Dunlo
# has HQ on, opens it again and checks that Ardour reads latency 36 and the values back.
# A plug-in that calls restartComponent from inside Ardour's own restartComponent hangs
# the reopening for good; the timeout turns that into a failure.
#   tools/ardour-hq-session.sh [path/to/Dunlo.vst3]   (default build/release/Dunlo.vst3)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
"$here/ardour-lua-steps.sh" "${1:-$here/../build/release/Dunlo.vst3}" "$here/ardour-hq-session.lua" save reopen
echo "PASS: the session reopened with latency 36 and its values"

#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the release, installs Dunlo.clap where CLAP hosts
# on Linux look (~/.clap) and runs the plug-in once through the dunlo tool.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
export CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release
mkdir -p "$HOME/.clap"
cp -f build/release/Dunlo.clap "$HOME/.clap/Dunlo.clap.tmp"
mv -f "$HOME/.clap/Dunlo.clap.tmp" "$HOME/.clap/Dunlo.clap"
echo "Installed $HOME/.clap/Dunlo.clap" >&2
build/release/tools/dunlo/dunlo info "$HOME/.clap/Dunlo.clap"

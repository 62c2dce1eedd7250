#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the release, installs Dunlo.clap where CLAP hosts
# on Linux look (~/.clap) and renders a demo bass line through it with the dunlo tool.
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
# Render the built-in demo bass line through the installed plug-in, into the music folder
# (else the build folder); dunlo prints where the dry and the processed file are.
demo_dir="${XDG_MUSIC_DIR:-$HOME/Music}/Dunlo"
mkdir -p "$demo_dir" 2>/dev/null || { demo_dir="$PWD/build/release/demo"; mkdir -p "$demo_dir"; }
build/release/tools/dunlo/dunlo render --demo "$demo_dir/dunlo-demo.wav" --plugin "$HOME/.clap/Dunlo.clap"

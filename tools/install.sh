#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the release, installs Dunlo.clap where CLAP hosts
# on Linux look (~/.clap) and the Dunlo.vst3 bundle where VST3 hosts look (~/.vst3), and
# renders a demo bass line through it with the dunlo tool.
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
# The bundle is a folder: build the new one beside the old, then swap them.
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Dunlo.vst3.tmp" "$HOME/.vst3/Dunlo.vst3.old"
cp -R build/release/Dunlo.vst3 "$HOME/.vst3/Dunlo.vst3.tmp"
[ ! -e "$HOME/.vst3/Dunlo.vst3" ] || mv "$HOME/.vst3/Dunlo.vst3" "$HOME/.vst3/Dunlo.vst3.old"
mv "$HOME/.vst3/Dunlo.vst3.tmp" "$HOME/.vst3/Dunlo.vst3"
rm -rf "$HOME/.vst3/Dunlo.vst3.old"
echo "Installed $HOME/.vst3/Dunlo.vst3" >&2
# Render the built-in demo bass line through the installed plug-in, into the music folder
# (else the build folder); dunlo prints where the dry and the processed file are and the
# picture of their spectra beside them (status 3: the audio is there, but this machine has
# no GL for the picture).
demo_dir="${XDG_MUSIC_DIR:-$HOME/Music}/Dunlo"
mkdir -p "$demo_dir" 2>/dev/null || { demo_dir="$PWD/build/release/demo"; mkdir -p "$demo_dir"; }
build/release/tools/dunlo/dunlo render --demo "$demo_dir/dunlo-demo.wav" --plugin "$HOME/.clap/Dunlo.clap" ||
  [ $? -eq 3 ]

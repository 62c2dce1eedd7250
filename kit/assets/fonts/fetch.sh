#!/usr/bin/env bash
# Fetches the editor's seven typefaces and their OFL-1.1 licences from npm, pinned by
# package-lock.json, into this folder, and verifies them against SHA256SUMS.
# The files are committed; this script reproduces them (`--check` only verifies).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" != "--check" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp package.json package-lock.json "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --silent)
  pkg="$work/node_modules/@expo-google-fonts"
  copy() { # package family weight...
    local package=$1 family=$2
    shift 2
    for weight in "$@"; do cp "$pkg/$package/$weight/${family}_$weight.ttf" .; done
    cp "$pkg/$package/LICENSE_FONT" "OFL-$family.txt"
  }
  copy space-grotesk SpaceGrotesk 400Regular 500Medium 700Bold
  copy jetbrains-mono JetBrainsMono 400Regular 500Medium
  copy ibm-plex-sans IBMPlexSans 400Regular 500Medium
fi
sha256sum --quiet -c SHA256SUMS
echo "fonts verified" >&2

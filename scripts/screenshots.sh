#!/usr/bin/env bash
# Renders the screenshots of docs/screenshots/ with judex-play: every scene
# docs/screenshots/scenes/NAME.play runs on a fresh copy of the demo data directory (or of
# docs/screenshots/scenes/NAME.data/ when that exists; files of NAME.overlay/ are added on top),
# and its `shot` items land in docs/screenshots/.
# usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
play="$build/judex-play"
[ -x "$play" ] || { echo "build judex-play first ($play)" >&2; exit 1; }
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scene in docs/screenshots/scenes/*.play; do
  name=$(basename "$scene" .play)
  rm -rf "$work/$name"
  if [ -d "docs/screenshots/scenes/$name.data" ]; then
    cp -r "docs/screenshots/scenes/$name.data" "$work/$name"
  else
    cp -r data/demo "$work/$name"
  fi
  if [ -d "docs/screenshots/scenes/$name.overlay" ]; then
    cp -r "docs/screenshots/scenes/$name.overlay/." "$work/$name/"
  fi
  "$play" --dir "$work/$name" --out "$out" --printer "$work/$name.prn" "$scene"
  echo "rendered $name"
done

#!/usr/bin/env bash
# Makes DATA the data directory a scene of docs/screenshots/scenes/ starts on: a fresh copy of
# the demo data (or of NAME.data/ where the scene has one), with the files of NAME.overlay/ on top.
# usage: scripts/prepare-scene.sh NAME DATA
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1 data=$2
scenes=docs/screenshots/scenes
rm -rf "$data"
if [ -d "$scenes/$name.data" ]; then
  cp -r "$scenes/$name.data" "$data"
else
  cp -r data/demo "$data"
fi
if [ -d "$scenes/$name.overlay" ]; then
  cp -r "$scenes/$name.overlay/." "$data/"
fi

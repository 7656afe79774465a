#!/usr/bin/env bash
# Installs what is missing, builds JUDEX and starts it on the data directory
# ${JUDEX_DATA:-$HOME/JUDEX} (created from the demo data when missing).
# Without a desktop (no DISPLAY / WAYLAND_DISPLAY) it runs the program through judex-play on a
# short demo script instead and writes the screenshots into that directory's "screenshots".
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target judex judex-play
data=${JUDEX_DATA:-$HOME/JUDEX}
if [ ! -d "$data" ]; then
  mkdir -p "$data"
  cp -n data/demo/* "$data/"
  echo "Datenverzeichnis $data angelegt (mit Beispieldaten)."
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/judex ] && build/judex --help >/dev/null 2>&1; then
  cd "$data"
  exec "$src/build/judex"
fi
mkdir -p "$data/screenshots"
echo "Kein Bildschirm gefunden: JUDEX läuft über judex-play mit einem kurzen Demo-Skript."
"$src/build/judex-play" --dir "$data" --out "$data/screenshots" "$src/scripts/demo.play"
echo "Bildschirmfotos: $data/screenshots/"

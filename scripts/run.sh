#!/usr/bin/env bash
# Installs what building and running need, builds JUDEX and starts it on the data directory
# ${JUDEX_DATA:-$HOME/JUDEX}. A data directory that does not exist is created without records
# (with the help text); the demo records come only with --demo, and never over records that are
# already there.
# Without a desktop (no DISPLAY / WAYLAND_DISPLAY) it runs the program through judex-play on a
# short demo script instead and writes the screenshots into that directory's "screenshots".
# usage: scripts/run.sh [--demo]
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
demo=no
for arg in "$@"; do
  case $arg in
    --demo) demo=yes ;;
    *) echo "Aufruf: scripts/run.sh [--demo]" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target judex judex-play judex-export judex-import
data=${JUDEX_DATA:-$HOME/JUDEX}
if [ ! -d "$data" ]; then
  mkdir -p "$data"
  cp data/demo/judex.doc "$data/"
  # With --demo the copy below says what the new directory holds.
  [ "$demo" = yes ] || echo "Datenverzeichnis $data angelegt (leer; Beispieldaten mit: scripts/run.sh --demo)."
fi
if [ "$demo" = yes ]; then
  if ls "$data"/[Jj][Xx][Kk][Aa]?[Aa].[Jj][Xx][Dd] >/dev/null 2>&1; then
    echo "In $data liegen schon Datensätze; die Beispieldaten werden nicht dazukopiert." >&2
  else
    cp -n data/demo/* "$data/"
    echo "Beispieldaten nach $data kopiert."
  fi
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/judex ] && build/judex --help >/dev/null 2>&1; then
  cd "$data"
  exec "$src/build/judex"
fi
mkdir -p "$data/screenshots"
echo "Kein Bildschirm gefunden: JUDEX läuft über judex-play mit einem kurzen Demo-Skript."
"$src/build/judex-play" --dir "$data" --out "$data/screenshots" "$src/scripts/demo.play"
echo "Bildschirmfotos: $data/screenshots/"

#!/usr/bin/env bash
# Renders the screenshots of docs/screenshots/ with judex-play: every scene
# docs/screenshots/scenes/NAME.play runs on a fresh copy of the demo data directory (or of
# docs/screenshots/scenes/NAME.data/ when that exists; files of NAME.overlay/ are added on top),
# and its `shot` items land in docs/screenshots/.
#
# Several screens show the data directory's path (the file box, INFO/SET, the exchange windows).
# So that it reads like a user's, the scenes run with the data directory at /home/anwalt/JUDEX,
# which exists only for this script: it runs in a mount namespace of its own (unshare, as the
# user's own "root" of a user namespace), with a private /home there (a tmpfs holding
# anwalt/JUDEX, and the real entries of /home bound back into it, so a checkout under /home stays
# in reach). Nothing outside changes. Where no such namespace can be made, the scenes run in a
# temporary directory, and the screens show its path.
# usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."
build=${1:-build}
play="$build/judex-play"
[ -x "$play" ] || { echo "build judex-play first ($play)" >&2; exit 1; }
build=$(cd "$build" && pwd) play="$build/judex-play"
home=/home/anwalt
namespace=${JUDEX_SCREENSHOT_NAMESPACE:-}

if [ -z "$namespace" ]; then
  if command -v unshare >/dev/null && [ ! -e "$home" ] &&
    unshare --mount --map-root-user sh -c 'mount -t tmpfs judex-check /home' 2>/dev/null; then
    exec env JUDEX_SCREENSHOT_NAMESPACE=1 unshare --mount --map-root-user bash "$self" "$build"
  fi
  echo "no mount namespace to be had: the screens show a temporary path" >&2
fi

work=$(mktemp -d)
data="$work/data"
trap 'rm -rf "$work"' EXIT
if [ -n "$namespace" ]; then
  # The real /home, bound aside, then each of its entries bound back into a private /home. The
  # place aside holds the real /home: it is only ever unmounted and removed empty, never
  # removed with what it holds.
  aside=$(mktemp -d)
  trap 'umount -R "$aside" 2>/dev/null; rmdir "$aside" 2>/dev/null; rm -rf "$work"' EXIT
  mount --rbind /home "$aside"
  mount -t tmpfs -o mode=755 judex-screenshots /home
  for entry in "$aside"/* "$aside"/.[!.]*; do
    [ -d "$entry" ] || continue
    mkdir "/home/${entry##*/}"
    mount --rbind "$entry" "/home/${entry##*/}"
  done
  mkdir -p "$home"
  data="$home/JUDEX"
  export HOME="$home"
fi

out=docs/screenshots
for scene in docs/screenshots/scenes/*.play; do
  name=$(basename "$scene" .play)
  bash scripts/prepare-scene.sh "$name" "$data"
  "$play" --dir "$data" --out "$out" --printer "$work/$name.prn" "$scene"
  echo "rendered $name"
done

#!/usr/bin/env bash
# Plays every scene of docs/screenshots/scenes/ with judex-play and writes what the program did
# into OUT: per scene its trace, its screenshots, the printer bytes, and a checksum of every file
# the scene left in its data directory. Two builds that behave alike give two OUT folders that
# `diff -r` finds equal; a change meant to keep the behaviour is checked that way.
# The scenes run at one fixed data directory, so that paths shown on screen do not differ, and
# with the free disk and memory pinned (a small preloaded library answers statvfs and sysconf).
# usage: scripts/behaviour-fingerprint.sh BUILD_DIR OUT
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT" >&2; exit 2; }
play="$(cd "$1" && pwd)/judex-play"
[ -x "$play" ] || { echo "build judex-play first ($play)" >&2; exit 1; }
mkdir -p "$2"
out=$(cd "$2" && pwd)
data=/tmp/judex-fingerprint-data
# One run at a time on this machine: they share the data directory's place.
exec 9>/tmp/judex-fingerprint.lock
flock 9
pin=$(mktemp -d)
trap 'rm -rf "$pin"' EXIT
cat >"$pin/pin.c" <<'EOC'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <sys/statvfs.h>
#include <unistd.h>
int statvfs(const char* path, struct statvfs* out) {
    (void)path;
    memset(out, 0, sizeof *out);
    out->f_bsize = out->f_frsize = 4096;
    out->f_blocks = 1 << 24;
    out->f_bfree = out->f_bavail = 1 << 22;
    return 0;
}
long sysconf(int name) {
    if (name == _SC_AVPHYS_PAGES) return 1 << 20;
    long (*real)(int) = (long (*)(int))dlsym(RTLD_NEXT, "sysconf");
    return real(name);
}
EOC
cc -shared -fPIC -O2 -o "$pin/pin.so" "$pin/pin.c" -ldl
export LD_PRELOAD="$pin/pin.so" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
for scene in docs/screenshots/scenes/*.play; do
  name=$(basename "$scene" .play)
  bash scripts/prepare-scene.sh "$name" "$data"
  mkdir -p "$out/$name"
  status=0
  "$play" --dir "$data" --out "$out/$name" --trace "$out/$name/trace.txt" \
    --printer "$out/$name/printer.prn" "$scene" >"$out/$name/stdout.txt" 2>&1 || status=$?
  echo "$status" >"$out/$name/status"
  (cd "$data" && find . -type f ! -name '.judex.lock' -print0 | sort -z | xargs -0 sha256sum) \
    >"$out/$name/files.sha256"
  echo "played $name"
done
rm -rf "$data"

#!/usr/bin/env bash
# The menu's start script: it starts judex in $JUDEX_DATA or ~/JUDEX, creates that directory
# when missing, copies the title picture and help text in when absent, and never replaces
# the user's own files.
# usage: desktop-start-test.sh JUDEX_DESKTOP_SCRIPT WORK_DIR
set -u
script=$1 work=$2
rm -rf "$work"
mkdir -p "$work/prefix/bin" "$work/prefix/share/judex" "$work/home"
cp "$script" "$work/prefix/bin/judex-desktop"
# A stand-in for the program: reports where it was started and with what.
cat >"$work/prefix/bin/judex" <<'EOS'
#!/bin/sh
echo "$PWD $*"
EOS
chmod +x "$work/prefix/bin/judex" "$work/prefix/bin/judex-desktop"
printf 'PCX' >"$work/prefix/share/judex/judex.pcx"
printf 'Hilfe\r\n' >"$work/prefix/share/judex/judex.doc"
fail() { echo "FAIL: $*"; exit 1; }

# First start: ~/JUDEX is made and filled.
out=$(HOME="$work/home" JUDEX_DATA= "$work/prefix/bin/judex-desktop") || fail "first start"
[ "$out" = "$work/home/JUDEX " ] || fail "started as '$out'"
cmp -s "$work/home/JUDEX/judex.pcx" "$work/prefix/share/judex/judex.pcx" || fail "no title picture"
cmp -s "$work/home/JUDEX/judex.doc" "$work/prefix/share/judex/judex.doc" || fail "no help text"

# The user's own files stay.
printf 'eigenes Bild' >"$work/home/JUDEX/judex.pcx"
HOME="$work/home" "$work/prefix/bin/judex-desktop" >/dev/null || fail "second start"
[ "$(cat "$work/home/JUDEX/judex.pcx")" = "eigenes Bild" ] || fail "the user's picture was replaced"

# JUDEX_DATA chooses another directory, also one with blanks in its name.
out=$(HOME="$work/home" JUDEX_DATA="$work/Akten 2026" "$work/prefix/bin/judex-desktop" --help) ||
  fail "start with JUDEX_DATA"
[ "$out" = "$work/Akten 2026 --help" ] || fail "started as '$out'"
[ -f "$work/Akten 2026/judex.doc" ] || fail "no help text in JUDEX_DATA"

# A data directory that cannot be made: a message and a failure, no program.
touch "$work/file"
if out=$(JUDEX_DATA="$work/file/sub" "$work/prefix/bin/judex-desktop" 2>&1); then
  fail "started without a data directory: $out"
fi
echo "$out" | grep -q "Datenverzeichnis" || fail "no message: $out"
echo "start script test passed"

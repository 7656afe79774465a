#!/usr/bin/env bash
# judex-export --csl read by the real client: pandoc's citeproc with the style of the Neue
# Juristische Wochenschrift renders the citations of two records of Rubrik 1 as
# "LG Köln, 9 O 45/94" and "BGH, IX ZR 55/93", every citation found. (The style lists no court
# decisions in a bibliography; pandoc says so for each, which is no fault.)
# usage: csl-pandoc-test.sh JUDEX_EXPORT WORK_DIR      Exit 77 (skipped) when pandoc or the style
# is missing (scripts/install-deps.sh installs both).
set -u
exe=$1 work=$2
style=/usr/share/citation-style-language/styles/neue-juristische-wochenschrift.csl
command -v pandoc >/dev/null || { echo "SKIP: pandoc is not installed"; exit 77; }
[ -f "$style" ] || { echo "SKIP: $style is missing (citation-style-language-styles)"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work/data"
# Two records of Rubrik 1 as the record files hold them (code page 437: 0x94 is ö).
rec() { printf '%-60s' "$1" >>"$work/data/JXKAAA.jxd"; printf '%-60s' "$2" >>"$work/data/JXKAAG.jxd"
  printf '%-60s' "$3" >>"$work/data/JXKAAS.jxd"; printf '%-1170s' "$4" >>"$work/data/JXKAAT.jxd"; }
rec "9 O 45/94" $'LG K\x94ln' "Auffahrunfall" "Der Auffahrende haftet."
rec "IX ZR 55/93" "BGH" $'B\x81rgschaft' ""

"$exe" --csl "$work/data" >"$work/urteile.json" || fail "judex-export --csl"
cat >"$work/schriftsatz.md" <<'MD'
Der Auffahrende haftet [@judex-1-1]. Die Bürgschaft kann sittenwidrig sein [@judex-1-2].
MD
pandoc --citeproc --bibliography "$work/urteile.json" --csl "$style" \
  -M suppress-bibliography=true -t plain "$work/schriftsatz.md" >"$work/out.txt" 2>"$work/err.txt" ||
  fail "pandoc: $(cat "$work/err.txt")"
cat "$work/out.txt"
grep -qF "LG Köln, 9 O 45/94" "$work/out.txt" || fail "no citation 'LG Köln, 9 O 45/94'"
grep -qF "BGH, IX ZR 55/93" "$work/out.txt" || fail "no citation 'BGH, IX ZR 55/93'"
warnings=$(grep -v 'Bibliography entry with no printed form' "$work/err.txt")
[ -z "$warnings" ] || fail "pandoc warned: $warnings"

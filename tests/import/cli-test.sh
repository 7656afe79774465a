#!/usr/bin/env bash
# judex-import as a user calls it: the help text, its statuses (0 imported, 1 a bad input or a
# file it cannot read, 2 a bad call, 3 a data directory in use), standard input in both formats,
# the current directory as the data directory, and the summary on standard error.
# The courts' decision files (a ZIP, a folder, several with the data directory last) and CSL-JSON
# from judex-export --csl through a pipe.
# usage: cli-test.sh JUDEX_IMPORT JUDEX_EXPORT WORK_DIR
set -u
imp=$1 exp=$2 work=$3
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work/data" "$work/json" "$work/here" "$work/bad"

# expect STATUS COMMAND...: runs it (standard input as given), its output in out, errors in err.
expect() {
  local want=$1
  shift
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$want" ] || fail "$* gave status $got, not $want: $(cat "$work/err")"
}
said() { grep -qF -- "$1" "$work/err" || fail "standard error lacks '$1': $(cat "$work/err")"; }
records() { local f="$1/JXKAAA.jxd"; [ -f "$f" ] && echo $(($(stat -c %s "$f") / 60)) || echo 0; }

expect 0 "$imp" --help
grep -q '^Aufruf: judex-import \[--json\] DATEI \[DATENVERZEICHNIS\]$' "$work/out" || fail "help: $(cat "$work/out")"
grep -q '^        judex-import --rubrik R DATEI\.\.\. \[DATENVERZEICHNIS\]$' "$work/out" ||
  fail "help: $(cat "$work/out")"
expect 2 "$imp"
said "die DATEI fehlt"
expect 2 "$imp" --xml in.csv
said "unbekanntes Argument „--xml“"
expect 2 "$imp" a b c
expect 2 "$imp" --json --rubrik 1 in.jsonl
said "--rubrik gilt für Entscheidungen und --csl"
expect 2 "$imp" --rubrik
said "nach --rubrik fehlt die Rubrik"

printf 'Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n1,,"9 O 45/94","LG Köln","Stau","Zeile"\r\n' \
  >"$work/in.csv"
expect 0 "$imp" - "$work/data" <"$work/in.csv"
said "1 Datensätze importiert, 0 übersprungen (AZ vorhanden)"
grep -q $'\r' "$work/err" && fail "a progress line on standard error that is no terminal"
[ "$(records "$work/data")" = 1 ] || fail "standard input: $(records "$work/data") records"
"$exp" "$work/data" | grep -qF '"9 O 45/94","LG Köln"' || fail "the record read back: $("$exp" "$work/data")"
expect 0 "$imp" "$work/in.csv" "$work/data"
said "0 Datensätze importiert, 1 übersprungen (AZ vorhanden)"

# JSON lines from judex-export --json, through standard input.
"$exp" --json "$work/data" >"$work/in.jsonl"
expect 0 "$imp" --json - "$work/json" <"$work/in.jsonl"
cmp -s "$work/data/JXKAAT.jxd" "$work/json/JXKAAT.jxd" || fail "JSON lines give other records"

# Without a directory: the current one.
(cd "$work/here" && expect 0 "$imp" ../in.csv)
[ "$(records "$work/here")" = 1 ] || fail "the current directory got $(records "$work/here") records"

# A bad input, a missing file, a missing directory: status 1, nothing written.
printf 'Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n1,,"1/01","","",""\r\nzwölf,,"2/01","","",""\r\n' \
  >"$work/bad.csv"
expect 1 "$imp" "$work/bad.csv" "$work/bad"
said "bad.csv, Zeile 3: unbekannte Rubrik „zwölf“"
[ -z "$(ls "$work/bad")" ] || fail "a bad input wrote $(ls "$work/bad")"
expect 1 "$imp" "$work/nicht-da.csv" "$work/bad"
said "nicht-da.csv lässt sich nicht lesen (Fehler 53"
expect 1 "$imp" "$work/in.csv" "$work/nicht-da"
said "das Verzeichnis gibt es nicht"

# The directory held by another process (as JUDEX holds it): status 3, nothing written.
before=$(records "$work/data")
expect 3 flock "$work/data/.judex.lock" "$imp" --csv "$work/in.csv" "$work/data"
said "ist schon in einem anderen JUDEX oder judex-import geöffnet"
[ "$(records "$work/data")" = "$before" ] || fail "a locked directory was written"

# Decision files: a portal ZIP into the current directory, then a folder and an XML file with the
# data directory last; the same decision a second time is stored already.
mkdir -p "$work/decisions" "$work/folder"
cp "$fixtures/decision/KORE600501.xml" "$fixtures/decision/KARE600012345.xml" "$work/folder/"
(cd "$work/decisions" && expect 0 "$imp" --rubrik Mietrecht "$fixtures/decision-zip/jb-KORE600500.zip")
said "1 Datensätze importiert, 0 übersprungen (schon gespeichert)"
expect 0 "$imp" --rubrik 5 "$work/folder" "$fixtures/decision/KORE600500.xml" "$work/decisions"
said "2 Datensätze importiert, 1 übersprungen (schon gespeichert)"
"$exp" "$work/decisions" | grep -qF '"IX ZR 72/20","BGH, Beschluss vom 01.07.2021"' ||
  fail "the decisions read back: $("$exp" "$work/decisions")"
expect 1 "$imp" --rubrik 5 "$fixtures/decision/malformed/external-entity.xml" "$work/decisions"
said "external-entity.xml: das XML deklariert eigene Entities"
said "Nichts importiert"

# CSL-JSON: judex-export --csl into an empty directory gives the same records.
mkdir -p "$work/csl"
"$exp" --csl "$work/decisions" | expect 0 "$imp" --csl - "$work/csl"
said "3 Datensätze importiert, 0 übersprungen (schon gespeichert)"
for f in "$work/decisions"/JXKAE?.jxd; do
  cmp -s "$f" "$work/csl/$(basename "$f")" || fail "CSL-JSON gives other records in $(basename "$f")"
done
echo '[{"type":"book"},{"type":"legal_case","number":"1/01"}]' | expect 0 "$imp" --csl --rubrik 1 - "$work/csl"
said "1 Eintrag übersprungen: kein Urteil"
echo "judex-import: statuses 0 1 2 3, standard input, CSV, JSON lines, decision files and CSL-JSON as expected"

#!/usr/bin/env bash
# judex-import as a user calls it: the help text, its statuses (0 imported, 1 a bad input or a
# file it cannot read, 2 a bad call, 3 a data directory in use), standard input in both formats,
# the user's data directory when none is given (never the current one, for judex-export too),
# the summary on standard error with the records left out named, the causes of errors in German
# words, a CSV from LibreOffice and --zeichensatz.
# The courts' decision files (a ZIP, a folder, several with the data directory last) and CSL-JSON
# from judex-export --csl through a pipe.
# usage: cli-test.sh JUDEX_IMPORT JUDEX_EXPORT WORK_DIR
set -u
imp=$1 exp=$2 work=$3
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work/data" "$work/json" "$work/here" "$work/bad" "$work/home/JUDEX" "$work/other"

# expect STATUS COMMAND...: runs it (standard input as given), its output in out, errors in err.
expect() {
  local want=$1
  shift
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$want" ] || fail "$* gave status $got, not $want: $(cat "$work/err")"
}
said() { grep -qF -- "$1" "$work/err" || fail "standard error lacks '$1': $(cat "$work/err")"; }
# The cause of an error in words, never the system's number ("error 20", "Fehler 76: ...: error 2").
plain() { ! grep -qE 'error [0-9]|Fehler [0-9]+: ' "$work/err" || fail "a system's number: $(cat "$work/err")"; }
records() { local f="$1/JXKAAA.jxd"; [ -f "$f" ] && echo $(($(stat -c %s "$f") / 60)) || echo 0; }

expect 0 "$imp" --help
grep -q '^Aufruf: judex-import \[--json\] \[--zeichensatz Z\] DATEI \[DATENVERZEICHNIS\]$' "$work/out" ||
  fail "help: $(cat "$work/out")"
grep -qF '$JUDEX_DATA, sonst ~/JUDEX (nie das aktuelle Verzeichnis)' "$work/out" || fail "help: $(cat "$work/out")"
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
expect 2 "$imp" --zeichensatz latin9 in.csv
said "unbekannter Zeichensatz „latin9“ (erwartet: utf-8, windows-1252 oder cp437)"
expect 2 "$imp" --json --zeichensatz cp437 in.jsonl
said "--zeichensatz gilt für CSV"

printf 'Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n1,,"9 O 45/94","LG Köln","Stau","Zeile"\r\n' \
  >"$work/in.csv"
expect 0 "$imp" - "$work/data" <"$work/in.csv"
said "1 Datensatz importiert, 0 übersprungen (AZ vorhanden)"
grep -q $'\r' "$work/err" && fail "a progress line on standard error that is no terminal"
[ "$(records "$work/data")" = 1 ] || fail "standard input: $(records "$work/data") records"
"$exp" "$work/data" | grep -qF '"9 O 45/94","LG Köln"' || fail "the record read back: $("$exp" "$work/data")"
expect 0 "$imp" "$work/in.csv" "$work/data"
said "0 Datensätze importiert, 1 übersprungen (AZ vorhanden):"
said "  Zeile 2: 9 O 45/94 – schon in Verkehrsrecht, Nr. 1"

# JSON lines from judex-export --json, through standard input.
"$exp" --json "$work/data" >"$work/in.jsonl"
expect 0 "$imp" --json - "$work/json" <"$work/in.jsonl"
cmp -s "$work/data/JXKAAT.jxd" "$work/json/JXKAAT.jxd" || fail "JSON lines give other records"

# Without a directory: $JUDEX_DATA, else ~/JUDEX, and never the current directory; both tools say
# which they take when it is not there, and without either variable it is a bad call.
(cd "$work/here" && HOME="$work/home" JUDEX_DATA= expect 0 "$imp" ../in.csv)
said "Datenverzeichnis $work/home/JUDEX (ohne Angabe gilt \$JUDEX_DATA, sonst ~/JUDEX)"
[ "$(records "$work/home/JUDEX")" = 1 ] || fail "~/JUDEX got $(records "$work/home/JUDEX") records"
[ -z "$(ls -A "$work/here")" ] || fail "the current directory got $(ls -A "$work/here")"
(cd "$work/here" && HOME="$work/home" JUDEX_DATA="$work/other" expect 0 "$imp" ../in.csv)
[ "$(records "$work/other")" = 1 ] || fail "\$JUDEX_DATA got $(records "$work/other") records"
(cd "$work/here" && HOME="$work/home" JUDEX_DATA="$work/other" expect 0 "$exp")
grep -qF '"9 O 45/94"' "$work/out" || fail "judex-export without a directory: $(cat "$work/out")"
(cd "$work/data" && HOME="$work/nowhere" JUDEX_DATA= expect 1 "$exp")
said "judex-export: $work/nowhere/JUDEX/: das Verzeichnis gibt es nicht (Fehler 76)"
plain
said "(ohne Angabe gilt als Datenverzeichnis \$JUDEX_DATA, sonst ~/JUDEX)"
(cd "$work/data" && HOME="$work/nowhere" JUDEX_DATA= expect 1 "$imp" ../in.csv)
said "judex-import: $work/nowhere/JUDEX/: das Verzeichnis gibt es nicht (Fehler 76)"
(cd "$work/here" && expect 2 env -u HOME -u JUDEX_DATA "$imp" ../in.csv)
said "weder JUDEX_DATA noch HOME ist gesetzt"
(cd "$work/here" && expect 2 env -u HOME -u JUDEX_DATA "$exp")
said "weder JUDEX_DATA noch HOME ist gesetzt"

# A bad input, a missing file, a missing directory: status 1, nothing written.
printf 'Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n1,,"1/01","","",""\r\nzwölf,,"2/01","","",""\r\n' \
  >"$work/bad.csv"
expect 1 "$imp" "$work/bad.csv" "$work/bad"
said "bad.csv, Zeile 3: unbekannte Rubrik „zwölf“"
[ -z "$(ls "$work/bad")" ] || fail "a bad input wrote $(ls "$work/bad")"
expect 1 "$imp" "$work/nicht-da.csv" "$work/bad"
said "judex-import: $work/nicht-da.csv: nicht gefunden (Fehler 53)"
plain
expect 1 "$imp" "$work/in.csv" "$work/nicht-da"
said "judex-import: $work/nicht-da/: das Verzeichnis gibt es nicht (Fehler 76)"
plain
expect 1 "$imp" "$work/in.csv" "$work/in.csv/Nichtda"
said "judex-import: $work/in.csv/Nichtda/: ist kein Verzeichnis (Fehler 76)"
plain
expect 1 "$exp" "$work/in.csv"
said "judex-export: $work/in.csv/: ist kein Verzeichnis (Fehler 76)"
plain
if [ -w /dev/full ]; then  # every write to it fails: the disk is full
  "$exp" "$work/data" >/dev/full 2>"$work/err" && fail "judex-export into a full disk succeeded"
  said "judex-export: Die Ausgabe lässt sich nicht schreiben: die Platte ist voll"
fi
if [ "$(id -u)" != 0 ]; then  # root reads any file
  cp "$work/in.csv" "$work/locked.csv" && chmod 000 "$work/locked.csv"
  expect 1 "$imp" "$work/locked.csv" "$work/bad"
  said "judex-import: $work/locked.csv: keine Berechtigung (Fehler 70)"
  plain
fi

# A header with wrong names: all of them at once, each with the name meant.
printf 'Rubrik,Aktenzeichn,Gerricht,Stichwort,Text\r\n1,1/01,AG,S,T\r\n' >"$work/header.csv"
expect 1 "$imp" "$work/header.csv" "$work/bad"
said "header.csv, Zeile 1: „Aktenzeichn“ – gemeint „Aktenzeichen“?"
said "header.csv, Zeile 1: „Gerricht“ – gemeint „Gericht“?"

# A sheet saved by LibreOffice's default CSV filter (Windows-1252): read as such and said so; the
# records read back in UTF-8 with the substitutes of what code page 437 lacks. Told to read it as
# UTF-8, judex-import refuses it and says what to do.
mkdir -p "$work/windows"
expect 1 "$imp" --zeichensatz utf-8 "$fixtures/csv/libreoffice-default.csv" "$work/windows"
said "„Stichwort“ ist kein gültiges UTF-8"
said "ohne --zeichensatz utf-8 wird sie als Windows-1252 gelesen"
expect 0 "$imp" "$fixtures/csv/libreoffice-default.csv" "$work/windows"
said "libreoffice-default.csv ist kein UTF-8: gelesen als Windows-1252 (sonst: --zeichensatz cp437)"
said "2 Datensätze importiert, 0 übersprungen (AZ vorhanden)"
"$exp" "$work/windows" >"$work/out"
grep -qF '"Schönheitsreparaturen - Quotenabgeltung","Quotenabgeltungsklauseln benachteiligen den Mieter unangemessen (§ 307 BGB).' \
  "$work/out" || fail "the sheet read back: $(cat "$work/out")"
grep -qF 'Streitwert über 300 EUR."' "$work/out" || fail "the sheet read back: $(cat "$work/out")"

# The directory held by another process (as JUDEX holds it): status 3, nothing written.
before=$(records "$work/data")
expect 3 flock "$work/data/.judex.lock" "$imp" --csv "$work/in.csv" "$work/data"
said "ist schon in einem anderen JUDEX oder judex-import geöffnet"
[ "$(records "$work/data")" = "$before" ] || fail "a locked directory was written"

# Decision files: a portal ZIP into the data directory of $JUDEX_DATA, then a folder and an XML
# file with the data directory last; the same decision a second time is stored already.
mkdir -p "$work/decisions" "$work/folder"
cp "$fixtures/decision/KORE600501.xml" "$fixtures/decision/KARE600012345.xml" "$work/folder/"
JUDEX_DATA="$work/decisions" expect 0 "$imp" --rubrik Mietrecht "$fixtures/decision-zip/jb-KORE600500.zip"
said "1 Datensatz importiert, 0 übersprungen (schon gespeichert)"
expect 0 "$imp" --rubrik 5 "$work/folder" "$fixtures/decision/KORE600500.xml" "$work/decisions"
said "2 Datensätze importiert, 1 übersprungen (schon gespeichert):"
said "KORE600500.xml: IX ZR 72/20 – schon in Mietrecht, Nr. 1"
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
echo "judex-import: statuses 0 1 2 3, standard input, the data directory, messages, CSV from Windows, JSON lines, decision files and CSL-JSON as expected"

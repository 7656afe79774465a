#!/usr/bin/env bash
# judex-export --csl read by the real client: pandoc's citeproc with the style of the Neue
# Juristische Wochenschrift renders the citations of records as a brief cites them, every
# citation found by its key made of court and Aktenzeichen:
# - a court alone:                 "LG Köln, 9 O 45/94"
# - a Gericht line with a date:    "BGH, Urt. v. 12.03.1994 – IX ZR 55/93"
# - with a Fundstelle line:        "BGH NJW 1994, 1341"
# - two decisions in one case:     keys with their dates, "BGH, Beschl. v. 15.09.2021 – ..."
# The same file goes to a Word document (its footnotes hold the citations) and to BibLaTeX.
# (The style lists no court decisions in a bibliography; pandoc says so for each, which is no
# fault.)
# With JUDEX_IMPORT, the README's way from a portal ZIP to a footnote as well.
# usage: csl-pandoc-test.sh JUDEX_EXPORT WORK_DIR [JUDEX_IMPORT]     Exit 77 (skipped) when pandoc
# or the style is missing (scripts/install-deps.sh installs both).
set -u
exe=$1 work=$2 imp=${3:-}
style=/usr/share/citation-style-language/styles/neue-juristische-wochenschrift.csl
command -v pandoc >/dev/null || { echo "SKIP: pandoc is not installed"; exit 77; }
[ -f "$style" ] || { echo "SKIP: $style is missing (citation-style-language-styles)"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work/data"
# Records of Rubrik 1 as the record files hold them (code page 437: 0x94 is ö, 0x81 ü); the text
# is one line.
rec() { printf '%-60s' "$1" >>"$work/data/JXKAAA.jxd"; printf '%-60s' "$2" >>"$work/data/JXKAAG.jxd"
  printf '%-60s' "$3" >>"$work/data/JXKAAS.jxd"; printf '%-1170s' "$4" >>"$work/data/JXKAAT.jxd"; }
rec "9 O 45/94" $'LG K\x94ln' "Auffahrunfall" "Der Auffahrende haftet."
rec "IX ZR 55/93" "BGH, Urteil vom 12.03.1994" $'B\x81rgschaft' ""
rec "XI ZR 1/94" "BGH, Urteil vom 12.03.1994" "Anlageberatung" "Fundstelle: NJW 1994, 1341"
rec "IX ZR 72/20" "BGH, Urteil vom 01.07.2021" "Anfechtung" ""
rec "IX ZR 72/20" "BGH, Beschluss vom 15.09.2021" "Berichtigung" ""

"$exe" --csl "$work/data" >"$work/urteile.json" || fail "judex-export --csl"
cat >"$work/schriftsatz.md" <<'MD'
Der Auffahrende haftet [@LG-Koeln-9-O-45/94]. Die Bürgschaft kann sittenwidrig sein
[@BGH-IX-ZR-55/93]. Der Berater haftet [@BGH-XI-ZR-1/94]. So auch [@BGH-IX-ZR-72/20-2021-07-01],
berichtigt [@BGH-IX-ZR-72/20-2021-09-15].
MD
cite() {
  pandoc --citeproc --bibliography "$work/urteile.json" --csl "$style" \
    -M suppress-bibliography=true "$@" "$work/schriftsatz.md" 2>"$work/err.txt" ||
    fail "pandoc: $(cat "$work/err.txt")"
  warnings=$(grep -v 'Bibliography entry with no printed form' "$work/err.txt")
  [ -z "$warnings" ] || fail "pandoc warned: $warnings"
}
cite -t plain >"$work/out.txt"
cat "$work/out.txt"
for expected in "LG Köln, 9 O 45/94" "BGH, Urt. v. 12.03.1994 – IX ZR 55/93" \
  "BGH NJW 1994, 1341" "BGH, Urt. v. 01.07.2021 – IX ZR 72/20" \
  "BGH, Beschl. v. 15.09.2021 – IX ZR 72/20"; do
  grep -qF "$expected" "$work/out.txt" || fail "no citation '$expected'"
done

# A Word document: the citations are its footnotes.
cite -o "$work/schriftsatz.docx"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
python3 - "$work/schriftsatz.docx" <<'PY' || fail "the footnotes of the .docx"
import re, sys, zipfile
notes = zipfile.ZipFile(sys.argv[1]).read("word/footnotes.xml").decode()
text = "".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", notes))
for expected in ["BGH, Urt. v. 12.03.1994 – IX ZR 55/93", "BGH NJW 1994, 1341"]:
    if expected not in text:
        sys.exit("no footnote '%s' in: %s" % (expected, text))
PY

# BibLaTeX for LaTeX, as the README writes it: every record an entry of the type jurisdiction
# under its key (pandoc 2.17 names the type "jurisdictionN", which the README's sed mends).
pandoc -f csljson -t biblatex "$work/urteile.json" 2>"$work/err.txt" |
  sed 's/^@jurisdictionN{/@jurisdiction{/' >"$work/urteile.bib" ||
  fail "pandoc -t biblatex: $(cat "$work/err.txt")"
for key in LG-Koeln-9-O-45/94 BGH-IX-ZR-55/93 BGH-XI-ZR-1/94 BGH-IX-ZR-72/20-2021-07-01 \
  BGH-IX-ZR-72/20-2021-09-15; do
  grep -qF "@jurisdiction{$key," "$work/urteile.bib" ||
    fail "no BibLaTeX entry $key: $(cat "$work/urteile.bib")"
done

# The README's worked example: the portal's ZIP of a decision imported, cited by its key.
if [ -n "$imp" ]; then
  zip="$(cd "$(dirname "$0")/../fixtures/decision-zip" && pwd)/jb-KORE600500.zip"
  mkdir -p "$work/portal"
  "$imp" --rubrik 7 "$zip" "$work/portal" 2>"$work/err.txt" || fail "judex-import: $(cat "$work/err.txt")"
  "$exe" --csl "$work/portal" >"$work/portal.json" || fail "judex-export --csl of the portal's decision"
  echo 'Die Ratenzahlung allein zeigt die Kenntnis nicht [@BGH-IX-ZR-72/20].' >"$work/portal.md"
  pandoc --citeproc --bibliography "$work/portal.json" --csl "$style" -M suppress-bibliography=true \
    -t plain "$work/portal.md" >"$work/portal.txt" 2>"$work/err.txt" || fail "pandoc: $(cat "$work/err.txt")"
  grep -qF "BGH, Urt. v. 06.05.2021 – IX ZR 72/20" "$work/portal.txt" ||
    fail "the portal's decision cited as: $(cat "$work/portal.txt")"
fi
echo "all citations found"

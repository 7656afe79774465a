#!/usr/bin/env bash
# Writes the help text data/demo/judex.doc (code page 437, CR LF line ends), which the demo data
# directory and the installed share/judex/judex.doc are, from its editable source
# help/judex-doc.txt (UTF-8, LF). A test checks that the two agree.
set -euo pipefail
cd "$(dirname "$0")/.."
iconv -f UTF-8 -t CP437 help/judex-doc.txt | sed 's/$/\r/' > data/demo/judex.doc

#!/usr/bin/env bash
# Makes tests/fixtures/csv/libreoffice-default.csv from tests/import/libreoffice-default.fods with
# LibreOffice's default CSV filter, the way a user converts a sheet:
#   soffice --headless --convert-to csv libreoffice-default.fods
# (in a profile of its own, so that no setting of the user's changes the filter). The default is
# Windows-1252, commas, LF and quotes only where needed. LibreOffice (libreoffice-calc-nogui) is
# not among the test tools; the CSV's bytes are committed and tested by JudexImportTest.cpp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to csv \
  --outdir "$work" "$here/libreoffice-default.fods"
cp "$work/libreoffice-default.csv" "$here/../fixtures/csv/libreoffice-default.csv"

#!/usr/bin/env bash
# Fails when an #include breaks the folder rule:
# - platform/ includes only platform/;
# - a subsystem (search exchange setup help editor viewer) includes platform/, store/, its own
#   folder, the app/ headers listed in APP_HEADERS, and another subsystem only through its entry
#   header (ENTRY_HEADERS).
# usage: include-check.sh SOURCE_DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}"

SUBSYSTEMS="search exchange setup help editor viewer"
ENTRY_HEADERS="search/SearchEntry.h exchange/ImportDialog.h exchange/ExportDialog.h
  setup/InfoSetup.h setup/FileSelectBox.h help/HelpViewer.h viewer/RecordViewer.h
  viewer/PrintSheet.h editor/EditField.h"
APP_HEADERS="App.h RunState.h Dialogs.h DialogKit.h ErrorCleanup.h ErrorHandler.h
  MainScreenButtons.h ProgramFiles.h Screens.h"

contains() {  # contains WORD LIST...
  local w=$1; shift
  for x in $*; do [ "$x" = "$w" ] && return 0; done
  return 1
}

bad=0
report() { echo "$1: includes \"$2\" ($3)"; bad=1; }

while IFS= read -r line; do
  file=${line%%:*}
  inc=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${line#*:}")
  [ -n "$inc" ] || continue
  from=${file%%/*}
  # A name without a folder is a file generated into the build tree (the font bitmaps).
  [[ "$inc" == */* ]] || continue
  to=${inc%%/*}
  if [ "$from" = platform ]; then
    [ "$to" = platform ] || report "$file" "$inc" "platform/ includes only platform/"
    continue
  fi
  contains "$from" $SUBSYSTEMS || continue
  [ "$to" = platform ] || [ "$to" = store ] || [ "$to" = "$from" ] && continue
  if [ "$to" = app ]; then
    contains "${inc#app/}" $APP_HEADERS || report "$file" "$inc" "not an app/ header for subsystems"
    continue
  fi
  if contains "$to" $SUBSYSTEMS; then
    contains "$inc" $ENTRY_HEADERS || report "$file" "$inc" "not the entry header of $to/"
    continue
  fi
  report "$file" "$inc" "outside the folders a subsystem may include"
done < <(git ls-files --cached --others --exclude-standard 'platform/*' 'search/*' 'exchange/*' 'setup/*' 'help/*' 'editor/*' 'viewer/*' |
  grep -E '\.(cpp|h)$' | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done | xargs grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null)

[ "$bad" = 0 ] || { echo "include-check: the folder rule is broken (see CONTRIBUTING.md)" >&2; exit 1; }

#!/usr/bin/env bash
# The include check must pass a tree that keeps the folder rule and fail on each kind of
# violation planted into it.
# usage: include-check-selftest.sh INCLUDE_CHECK WORK_DIR
set -uo pipefail
check=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# A small tree that keeps every rule, the allowed edges of each folder included.
clean=$work/clean
plant() {  # plant TREE FILE LINE...
  local tree=$1 file=$2; shift 2
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$@" >>"$tree/$file"
}
plant "$clean" platform/Dos.cpp '#include "platform/Dos.h"' '#include <unistd.h>' '#include <sys/mman.h>'
plant "$clean" platform/sdl/SdlMain.cpp '#include <SDL.h>' '#include "platform/Kit.h"'
plant "$clean" store/RecordStore.cpp '#include "store/Journal.h"' '#include "platform/Dos.h"' '#include <vector>'
plant "$clean" ui/Dialogs.cpp '#include "ui/App.h"' '#include "store/RecordStore.h"' '#include "platform/Kit.h"'
plant "$clean" form/RecordForm.cpp '#include "ui/App.h"' '#include "store/RecordStore.h"'
plant "$clean" viewer/RecordViewer.cpp '#include "form/RecordForm.h"' '#include "ui/Dialogs.h"' \
  '#include "search/SearchEntry.h"' '#include "viewer/ViewerBar.h"' '#include "FontData.inc"'
plant "$clean" viewer/RecordViewer.h '#include "viewer/ViewerBar.h"'
plant "$clean" viewer/ViewerBar.h '#include "form/RecordForm.h"'
plant "$clean" app/RunJudex.cpp '#include "viewer/ViewerBar.h"' '#include "exchange/ImportRun.h"' \
  '#include "form/RubrikPicker.h"' '#include "ui/App.h"'
plant "$clean" tools/judex-export/main.cpp '#include "store/RubrikReader.h"' \
  '#include "tools/judex-export/RecordExport.h"' '#include <cstdio>'
plant "$clean" tools/judex-play/main.cpp '#include <unistd.h>' '#include "platform/headless/HeadlessBackend.h"' \
  '#include "app/RunJudex.h"'

if ! out=$("$check" "$clean" 2>&1); then
  echo "FAIL: the clean tree is refused:"
  echo "$out"
  exit 1
fi

failures=0
# file | line planted into it | what the rule is about
cases=(
  'platform/Kit.cpp|#include "ui/App.h"|platform/ includes only platform/'
  'store/Journal.cpp|#include "ui/Dialogs.h"|the data layer includes only platform/ and store/'
  'store/RecordStore.h|#include "form/RecordForm.h"|the data layer includes no screen'
  'store/RecordStore.cpp|#include <unistd.h>|POSIX above platform/'
  'ui/Dialogs.cpp|#include "app/MainScreen.h"|ui/ includes the spine'
  'ui/Dialogs.cpp|#include "form/RecordForm.h"|ui/ includes a subsystem'
  'ui/ErrorHandler.cpp|#include <SDL.h>|SDL in ui/'
  'form/DuplicateDialog.cpp|#include "app/MainScreen.h"|a subsystem includes the spine'
  'viewer/ChangeRing.cpp|#include "form/RubrikPicker.h"|form/ not through its entry header'
  'search/KeywordList.cpp|#include "viewer/ViewerBar.h"|another subsystem not through its entry header'
  'search/KeywordList.cpp|#include "tools/judex-export/RecordExport.h"|outside the folders of a subsystem'
  'search/RecordScan.cpp|#include <sys/mman.h>|POSIX above platform/'
  'form/PrintSheet.cpp|#include <SDL.h>|SDL above platform/'
  'exchange/ImportRun.cpp|#include <cups/cups.h>|CUPS above platform/'
  'app/StartUp.cpp|#include <dirent.h>|POSIX in the spine'
  'tools/judex-export/RecordExport.cpp|#include "ui/App.h"|a data tool includes ui/'
  'tools/judex-import/main.cpp|#include "form/RecordForm.h"|a data tool includes a screen'
  'tools/judex-import/main.cpp|#include <fcntl.h>|POSIX in a data tool'
  'search/KeywordList.cpp|#include "viewer/RecordViewer.h"|two subsystems through each other'"'"'s entry headers'
  'viewer/ViewerBar.h|#include "viewer/RecordViewer.h"|two headers that include each other'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line what <<<"$c"
  tree=$work/case
  rm -rf "$tree"
  cp -r "$clean" "$tree"
  plant "$tree" "$file" "$line"
  if out=$("$check" "$tree" 2>&1); then
    echo "FAIL: not refused: $file: $line ($what)"
    failures=$((failures + 1))
  elif ! grep -qF "$file" <<<"$out"; then
    echo "FAIL: refused without naming $file ($what):"
    echo "$out"
    failures=$((failures + 1))
  fi
done
rm -rf "$work"
[ "$failures" = 0 ] || exit 1
echo "include-check refuses every planted violation and passes the clean tree"

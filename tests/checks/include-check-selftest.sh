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
plant "$clean" store/form/RecordForm.cpp '#include "app/App.h"' '#include "store/RecordStore.h"'
plant "$clean" viewer/RecordViewer.cpp '#include "store/form/RecordForm.h"' '#include "app/Dialogs.h"' \
  '#include "search/SearchEntry.h"' '#include "viewer/ViewerBar.h"' '#include "FontData.inc"'
plant "$clean" app/App.cpp '#include "viewer/ViewerBar.h"' '#include "exchange/ImportRun.h"'
plant "$clean" tools/judex-export/main.cpp '#include "store/RubrikReader.h"' \
  '#include "tools/judex-export/RecordExport.h"' '#include <cstdio>'
plant "$clean" tools/judex-play/main.cpp '#include <unistd.h>' '#include "platform/headless/HeadlessBackend.h"'

if ! out=$("$check" "$clean" 2>&1); then
  echo "FAIL: the clean tree is refused:"
  echo "$out"
  exit 1
fi

failures=0
# file | line planted into it | what the rule is about
cases=(
  'platform/Kit.cpp|#include "app/App.h"|platform/ includes only platform/'
  'store/Journal.cpp|#include "app/Dialogs.h"|the data layer includes only platform/ and store/'
  'store/RecordStore.h|#include "store/form/RecordForm.h"|the data layer includes no screen'
  'store/RecordStore.cpp|#include <unistd.h>|POSIX above platform/'
  'store/form/DuplicateDialog.cpp|#include "app/MainScreen.h"|an app/ header not for subsystems'
  'search/KeywordList.cpp|#include "viewer/ViewerBar.h"|another subsystem not through its entry header'
  'search/KeywordList.cpp|#include "tools/judex-export/RecordExport.h"|outside the folders of a subsystem'
  'search/RecordScan.cpp|#include <sys/mman.h>|POSIX above platform/'
  'viewer/PrintSheet.cpp|#include <SDL.h>|SDL above platform/'
  'exchange/ImportRun.cpp|#include <cups/cups.h>|CUPS above platform/'
  'app/StartUp.cpp|#include <dirent.h>|POSIX in the spine'
  'tools/judex-export/RecordExport.cpp|#include "app/App.h"|a data tool includes a screen'
  'tools/judex-import/main.cpp|#include "store/form/RecordForm.h"|a data tool includes the store screens'
  'tools/judex-import/main.cpp|#include <fcntl.h>|POSIX in a data tool'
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

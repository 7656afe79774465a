#!/usr/bin/env bash
# Fails when an #include breaks the folder rule of CONTRIBUTING.md:
# - platform/ includes only platform/;
# - the data layer (store/) includes only platform/ and store/;
# - what the screens share (ui/) includes only platform/, the data layer and ui/;
# - a subsystem (SUBSYSTEMS) includes platform/, the data layer, ui/, its own folder, and another
#   subsystem only through its entry header (ENTRY_HEADERS); never the spine (app/);
# - the command-line tools that work on a data directory (DATA_TOOLS) include only platform/, the
#   data layer and their own folder;
# - nothing above platform/ (the program's folders and DATA_TOOLS) includes a system header of
#   SDL, CUPS or POSIX (SYSTEM_HEADERS): those are reached through platform/;
# - the includes run one way: no folder reaches itself again through the folders it includes
#   (two subsystems through each other's entry headers, say), and no file through the files it
#   includes.
# usage: include-check.sh SOURCE_DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}"

SUBSYSTEMS="search exchange setup help editor viewer form"
ENTRY_HEADERS="search/SearchEntry.h exchange/ImportDialog.h exchange/ExportDialog.h
  setup/InfoSetup.h setup/FileSelectBox.h help/HelpViewer.h viewer/RecordViewer.h
  editor/EditField.h form/RecordForm.h form/DuplicateDialog.h form/ChangeDatensatz.h
  form/PrintSheet.h"
DATA_TOOLS="tools/judex-export tools/judex-import"
PROGRAM="app ui store form editor viewer search exchange setup help"
# System headers of the window, the printer and POSIX, as an extended regular expression.
SYSTEM_HEADERS='^(SDL[^/]*\.h|SDL2/.*|cups/.*|unistd\.h|fcntl\.h|sys/.*|dirent\.h|pthread\.h|poll\.h|termios\.h|dlfcn\.h|signal\.h|netinet/.*|arpa/.*)$'

contains() {  # contains WORD LIST...
  local w=$1; shift
  for x in $*; do [ "$x" = "$w" ] && return 0; done
  return 1
}

bad=0
report() { echo "$1: includes $2 ($3)"; bad=1; }

# The folder a file belongs to for the rule: its first folder, or tools/NAME for a tool.
folderOf() {
  case $1 in
    tools/*) local rest=${1#tools/}; echo "tools/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}

# The includes between folders and between files, for the circles: "FROM TO" -> a file that
# makes the edge.
declare -A folderEdge fileEdge

checkQuoted() {  # checkQuoted FILE FROM INCLUDE
  local file=$1 from=$2 inc=$3 to
  # A name without a folder is a file generated into the build tree (the font bitmaps).
  [[ "$inc" == */* ]] || return 0
  to=$(folderOf "$inc")
  [ "$to" = "$from" ] || folderEdge["$from $to"]=$file
  [ -f "$inc" ] && [ "$inc" != "$file" ] && fileEdge["$file $inc"]=$file
  case $from in
    platform)
      [ "$to" = platform ] || report "$file" "\"$inc\"" "platform/ includes only platform/"
      return ;;
    store)
      [ "$to" = platform ] || [ "$to" = store ] ||
        report "$file" "\"$inc\"" "the data layer includes only platform/ and store/, no screen"
      return ;;
    ui)
      [ "$to" = platform ] || [ "$to" = store ] || [ "$to" = ui ] ||
        report "$file" "\"$inc\"" "ui/ includes only platform/, the data layer and ui/, no screen"
      return ;;
  esac
  if contains "$from" $DATA_TOOLS; then
    [ "$to" = platform ] || [ "$to" = store ] || [ "$to" = "$from" ] ||
      report "$file" "\"$inc\"" "$from includes only platform/, the data layer and itself"
    return
  fi
  contains "$from" $SUBSYSTEMS || return 0
  [ "$to" = platform ] || [ "$to" = store ] || [ "$to" = ui ] || [ "$to" = "$from" ] && return
  if [ "$to" = app ]; then
    report "$file" "\"$inc\"" "the spine (app/) stands above the subsystems"
    return
  fi
  if contains "$to" $SUBSYSTEMS; then
    contains "$inc" $ENTRY_HEADERS || report "$file" "\"$inc\"" "not the entry header of $to/"
    return
  fi
  report "$file" "\"$inc\"" "outside the folders a subsystem may include"
}

checkSystem() {  # checkSystem FILE FROM HEADER
  local file=$1 from=$2 header=$3
  [[ "$header" =~ $SYSTEM_HEADERS ]] || return 0
  contains "${from%%/*}" $PROGRAM || contains "$from" $DATA_TOOLS || return 0
  report "$file" "<$header>" "SDL, CUPS and POSIX are reached through platform/ only"
}

folders=()
for d in platform $PROGRAM tools; do [ -d "$d" ] && folders+=("$d"); done
while IFS= read -r line; do
  file=${line%%:*}
  directive=${line#*:}
  from=$(folderOf "$file")
  if [[ "$directive" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
    checkQuoted "$file" "$from" "${BASH_REMATCH[1]}"
  elif [[ "$directive" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
    checkSystem "$file" "$from" "${BASH_REMATCH[1]}"
  fi
done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include' /dev/null)

# tsort names the members of a circle, one to a line after "input contains a loop"; every edge
# between two members is reported with the file that makes it.
reportCircles() {  # reportCircles KIND (edges in the array named by $2)
  local kind=$1
  local -n edges=$2
  local members key
  members=$(for key in "${!edges[@]}"; do echo "$key"; done | tsort 2>&1 >/dev/null |
    sed -n 's/^tsort: \([^:]*\)$/\1/p' | sort -u)
  [ -n "$members" ] || return 0
  for key in "${!edges[@]}"; do
    if grep -qxF "${key% *}" <<<"$members" && grep -qxF "${key#* }" <<<"$members"; then
      local to=${key#* }
      [ "$kind" = folders ] && to="$to/"
      report "${edges[$key]}" "$to" "a circle of $kind: $(echo $members)"
    fi
  done
}
reportCircles folders folderEdge
reportCircles files fileEdge

[ "$bad" = 0 ] || { echo "include-check: the folder rule is broken (see CONTRIBUTING.md)" >&2; exit 1; }

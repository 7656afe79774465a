#!/usr/bin/env bash
# Start-up and every screen with huge files present (4 GiB title picture, title file, setup file,
# log, help text, memo and text file of a Rubrik, all sparse), under a limit of 256 MB of address
# space: every run must end in error boxes or go on normally, never crash.
# usage: memory-limit-test.sh JUDEX_PLAY   (a build without the address sanitizer)
set -euo pipefail
play=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit_kb=$((256 * 1024))

# make_data DIR [FILE...]: the huge files, without the ones named (so start-up gets further).
make_data() {
  local dir=$1 f
  shift
  mkdir -p "$dir"
  for f in judex.pcx jxtitel.dat jxsetup.dat working.tmp judex.doc O.tmp JXKAAT.jxd; do
    [[ " $* " == *" $f "* ]] || truncate -s 4G "$dir/$f"
  done
  # Rubrik 1: three records in A, G and S; its T file is the huge one.
  for l in A G S; do head -c 180 /dev/zero | tr '\0' 'x' >"$dir/JXKAA$l.jxd"; done
}

# name, the files left out, then the script (one item a line); Enter confirms every error box.
scenarios=(
  "start-up|key Enter|key Enter|key Enter|key Enter"
  "start-up without log:working.tmp|key Enter|key Enter|key Enter|key Enter"
  "start-up without log and setup:working.tmp jxsetup.dat|key Enter|key Enter|key Enter|key Enter"
  "viewer:working.tmp|key Enter|key Enter|key Enter|key 1|key End|cells viewer|key Home|key b|key Esc|key Enter"
  "editor:working.tmp|key Enter|key Enter|key Enter|key n|type AZ 1/95|key Alt+U|key Enter|cells saved|key Esc|key Enter"
  "duplicate check:working.tmp|key Enter|key Enter|key Enter|key n|type AZ 1/95|key Tab|key Enter|key Esc|key Enter"
  "search:working.tmp|key Enter|key Enter|key Enter|key s|key Esc|key l|key Esc|key m|key Enter|key Enter|key Esc"
  "help and setup:working.tmp|key Enter|key Enter|key Enter|key h|key Esc|key Esc|key i|key Esc|key Esc"
  "quit|key Enter|key Enter|key Enter|key Esc|key Enter"
)

failed=0
for s in "${scenarios[@]}"; do
  name=${s%%|*}
  left=""
  if [[ $name == *:* ]]; then
    left=${name#*:}
    name=${name%%:*}
  fi
  dir="$work/${name// /-}"
  # shellcheck disable=SC2086
  make_data "$dir" $left
  # The duplicate check also meets a huge A file (Rubrik 2).
  if [ "$name" = "duplicate check" ]; then
    truncate -s 4G "$dir/JXKABA.jxd"
  fi
  tr '|' '\n' <<<"${s#*|}" >"$dir.play"
  status=0
  (ulimit -v "$limit_kb"; exec timeout 60 "$play" --dir "$dir" --out "$dir" --printer "$dir/printer.txt" \
    --trace "$dir.trace" "$dir.play") >"$dir.log" 2>&1 || status=$?
  boxes=$(grep -c 'FEHLER !!! Nr.:' "$dir.trace" || true)
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name: status $status"
    cat "$dir.log"
    failed=1
  elif [ "$name" = viewer ] && ! grep -q 'caption 2 "Akt.: 3670912"' "$dir.trace"; then
    echo "FAIL viewer: the last record of the huge text file was not shown"
    failed=1
  elif [ "$name" = search ] && [ "$boxes" -lt 2 ]; then
    echo "FAIL search: the huge memo file was not refused (error 62)"
    failed=1
  elif [ "$name" = editor ] && [ "$(stat -c %s "$dir/JXKAAA.jxd")" != $((3670913 * 60)) ]; then
    echo "FAIL editor: the record was not saved behind the huge text file's last record"
    failed=1
  else
    echo "ok   $name: $boxes error box(es): $(grep -o 'FEHLER !!! Nr.: [0-9]*' "$dir.trace" | sed 's/.*: //' | tr '\n' ' ')"
  fi
done
exit $failed

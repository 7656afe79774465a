#!/usr/bin/env bash
# The program in its real window: judex runs under Xvfb on a copy of the demo data directory and
# is driven with real X input (xdotool: keys, German umlauts on a German layout, a click on a
# Rubrik button, the window manager's close request, SIGTERM). At each step the window's pixels
# must become exactly those judex-play renders headless for the same input (scale 1). Then, under
# a window manager (openbox) on small screens, the window's title must be UTF-8 (_NET_WM_NAME)
# and the window with its frame must fit on the screen.
#
# usage: window-test.sh JUDEX JUDEX_PLAY DEMO_DIR WORK_DIR [XCLOSE]
# Exit 77 (skipped) only when a tool of the test is not installed.
set -u
abs() { case $1 in /*) echo "$1" ;; "") echo "" ;; *) echo "$PWD/$1" ;; esac; }
judex=$(abs "$1") play=$(abs "$2") demo=$(abs "$3") work=$(abs "$4") xclose=$(abs "${5:-}")

for tool in Xvfb xdotool xwd xwdtopnm pnmcut pnmdepth pngtopnm pnmtopng setxkbmap openbox xprop \
  xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -n "$xclose" ] && [ -x "$xclose" ] || { echo "SKIP: judex-xclose was not built (no Xlib)"; exit 77; }

rm -rf "$work"
mkdir -p "$work/expected" "$work/actual"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/judex.log" ] && sed 's/^/judex: /' "$work/judex.log"; exit 1; }

# --- what the window must show: the same input headless ---
cp -r "$demo" "$work/play-data"
cat >"$work/steps.play" <<'EOF'
shot disclaimer
key Enter
shot filebox
key Enter
shot main
click 210 100
shot viewer
key Esc
shot main2
key n
type Müller ÄÖÜß §° äöü 5 € – „x“
shot typed
key Alt+U
shot picker
key Esc
shot form
key Esc
shot main3
EOF
"$play" --dir "$work/play-data" --out "$work/expected" "$work/steps.play" ||
  fail "judex-play could not render the expected screens"

# --- the X server and the program ---
exec 3>"$work/display"
# -noreset: the server would reset pointer and keyboard layout whenever its last client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
setxkbmap de || fail "setxkbmap de"

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy JUDEX_SCALE=1
# Leak reports of the X and SDL libraries at exit are not the program's.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0"

start_judex() {
  (cd "$work/data" && exec "$judex") >"$work/judex.log" 2>&1 &
  jpid=$!
  pids+=("$jpid")
  win=""
  for _ in $(seq 200); do
    win=$(xdotool search --name '^JUDEX ' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    kill -0 "$jpid" 2>/dev/null || fail "judex ended at start"
    sleep 0.1
  done
  [ -n "$win" ] || fail "no JUDEX window"
  # The title names the data directory.
  title=$(xdotool getwindowname "$win") shown="$work/data"
  case $shown in "$HOME"/*) shown="~${shown#"$HOME"}" ;; esac
  [ "$title" = "JUDEX – $shown" ] || fail "window title \"$title\", not \"JUDEX – $shown\""
  # No window manager: give the window the keyboard, wherever the pointer is.
  xdotool windowfocus --sync "$win" || fail "cannot focus the window"
}

# Writes the window's pixels as a PPM (8 bits a channel) to $1.
grab() {
  local g
  g=$(xdotool getwindowgeometry --shell "$win") || return 1
  eval "$g"
  [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 350 ] || { echo "window is ${WIDTH}x$HEIGHT" >&2; return 1; }
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$X" -top "$Y" -width 640 -height 350 |
    pnmdepth 255 >"$1"
}

# Waits until the window shows screen $1 of the headless run: the whole frame, or its top $2
# rows (the main screen's bottom line shows the free memory, which differs between runs).
expect_screen() {
  local name=$1 rows=${2:-350} want="$work/expected/$1.ppm" got="$work/actual/$1.ppm"
  pngtopnm "$work/expected/$name.png" | pnmcut -top 0 -height "$rows" >"$want"
  for _ in $(seq 100); do
    if grab "$got.full"; then
      pnmcut -top 0 -height "$rows" <"$got.full" >"$got"
      cmp -s "$want" "$got" && return 0
    fi
    sleep 0.1
  done
  pnmtopng <"$got.full" >"$work/actual/$name.png" 2>/dev/null
  fail "window differs from the headless screen '$name' (see $work/actual/$name.png)"
}

alive() { kill -0 "$jpid" 2>/dev/null; }

# Waits for the program to end; its exit status in $status.
wait_end() {
  for _ in $(seq 100); do alive || break; sleep 0.1; done
  alive && fail "judex did not end"
  wait "$jpid"
  status=$?
}

# The pointer outside the window: the window draws no pointer then, as the headless screens.
pointer_away() { xdotool mousemove 1 1; }

# --- run 1: keys, a click, umlauts; close refused off the main menu, accepted on it ---
cp -r "$demo" "$work/data"
rm -f "$work/data/working.tmp"
pointer_away
start_judex
expect_screen disclaimer
xdotool key Return
expect_screen filebox
xdotool key Return
expect_screen main 330
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 210)) $((Y + 100)) click 1
pointer_away
expect_screen viewer
# F11 shows the 4:3 view and back: the pixel-exact frame again, unchanged.
xdotool key F11
sleep 0.5
grab "$work/actual/aspect.ppm" || fail "no screenshot of the 4:3 view"
cmp -s "$work/actual/aspect.ppm" "$work/expected/viewer.ppm" && fail "F11 did not change the view"
xdotool key F11
expect_screen viewer
xdotool key Escape
expect_screen main2 330
xdotool key n
# € – „ “ have no code-page-437 form: typed as their substitutes, EUR - " ".
xdotool type --delay 40 'Müller ÄÖÜß §° äöü 5 € – „x“'
expect_screen typed
xdotool key alt+u
expect_screen picker

# Closing the window off the main menu is answered with a beep only.
"$xclose" "$win"
sleep 0.5
alive || fail "judex ended on a close request outside the main menu"
expect_screen picker

xdotool key Escape
expect_screen form
xdotool key Escape
expect_screen main3 330

# Waiting on the main menu costs (next to) no CPU: a program that spins would use a whole one.
t0=$(awk '{print $14 + $15}' "/proc/$jpid/stat")
sleep 3
t1=$(awk '{print $14 + $15}' "/proc/$jpid/stat")
echo "idle CPU on the main menu: $((t1 - t0)) ticks of 1/100 s in 3 s"
[ $((t1 - t0)) -lt 30 ] || fail "idle CPU $((t1 - t0)) ticks in 3 s"

# On the main menu a close request ends the program as QUIT does, with the last-run log.
"$xclose" "$win"
wait_end
[ "$status" = 0 ] || fail "judex ended with status $status after the close request"
[ -f "$work/data/working.tmp" ] || fail "no last-run log after closing the window"
grep -Eq '^"[0-9]{2}-[0-9]{2}-[0-9]{4}"' "$work/data/working.tmp" || fail "log: $(cat "$work/data/working.tmp")"

# --- run 2: SIGTERM ends the program at once and leaves the earlier log in place ---
cp "$work/data/working.tmp" "$work/log-before"
start_judex
sleep 1
kill -TERM "$jpid"
wait_end
[ "$status" = 143 ] || fail "judex ended with status $status on SIGTERM (143 expected)"
cmp -s "$work/log-before" "$work/data/working.tmp" || fail "SIGTERM changed the last-run log"

# --- run 3: a screen too small for the 2x view: the window opens in the 4:3 view, as large as
# fits (here the whole 1024 x 768 screen, there being no window frame without a window manager).
exec 3>"$work/display2"
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb2.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display2" ] && break; sleep 0.1; done
[ -s "$work/display2" ] || fail "the second Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display2")"
unset JUDEX_SCALE
start_judex
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "the window on 1024 x 768 is ${WIDTH}x$HEIGHT"
kill -TERM "$jpid"
wait_end

# --- runs 4 and 5: under a window manager on small screens. The title reaches the manager as
# UTF-8, and the window with the manager's frame (its title bar included) fits on the screen.
# Starts Xvfb of size $1 (WxH) with openbox on it; DISPLAY names it.
start_managed_display() {
  local size=$1 file="$work/display-$1"
  exec 3>"$file"
  Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb-$size.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || fail "Xvfb $size did not start"
  export DISPLAY=":$(head -n1 "$file")"
  openbox --sm-disable >"$work/openbox-$size.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start on $size"
}

# The window's frame: "left top right bottom" of the frame on the screen, from the client area
# and the frame extents the manager put on the window.
frame_on_screen() {
  local ext x y w h l r t b
  ext=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$ext" ] || return 1
  IFS=, read -r l r t b <<<"$ext"
  x=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$win" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$win" | sed -n 's/.*Height: *//p')
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

for screen in 800x600 1024x600; do
  start_managed_display "$screen"
  sw=${screen%x*} sh=${screen#*x}
  start_judex
  # The title as the manager reads it: UTF-8 in _NET_WM_NAME, the en dash as itself.
  netname=$(xprop -id "$win" _NET_WM_NAME)
  [ "$netname" = "_NET_WM_NAME(UTF8_STRING) = \"JUDEX – $shown\"" ] ||
    fail "on $screen: $netname"
  # The program fits the window to the frame once the manager has told it the frame's size.
  fits=""
  for _ in $(seq 50); do
    read -r fl ft fr fb <<<"$(frame_on_screen)" || true
    if [ -n "${fb:-}" ] && [ "$fl" -ge 0 ] && [ "$ft" -ge 0 ] && [ "$fr" -le "$sw" ] &&
      [ "$fb" -le "$sh" ]; then
      fits=yes
      break
    fi
    sleep 0.1
  done
  echo "on $screen the window with its frame takes ($fl, $ft) to ($fr, $fb)"
  [ -n "$fits" ] || fail "on $screen the window with its frame takes ($fl, $ft) to ($fr, $fb)"
  # Not far too small either: the 4:3 view as large as the frame leaves room for.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$HEIGHT" -ge $((sh - 60)) ] || fail "on $screen the window is only ${WIDTH}x$HEIGHT"
  kill -TERM "$jpid"
  wait_end
done

echo "window test passed"
exit 0

#!/usr/bin/env bash
# Plays the launcher as a user would, on a private X server:
#  1. the launcher appears centred; "(no sound)" and PLAY put the closed device
#     at the centre; a right-click opens the menu; Esc ends the program with 0;
#  2. without the SOUND folder and with "Windows MM" chosen, the error box
#     appears once, the program ends and the stored choice is -1.
# Usage: launcher_e2e.sh <run folder> <folder for the screenshots>
set -euo pipefail

if [ -z "${ZAMPO_E2E_DISPLAY:-}" ]; then
  exec env ZAMPO_E2E_DISPLAY=1 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' "$0" "$@"
fi

run_dir=$(cd "$1" && pwd)
shots=$2
mkdir -p "$shots"
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy

launcher_title='^About Zampo - Vistalunga Screen\.\.\.$'
device_title='^Zampo \(Vistalunga Screen\) Simulator$'

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}

# Prints the id of the visible window whose title matches, waiting up to 10 s.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Prints "x y w h" of a window.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Waits until the window is at x y (the device moves when PLAY is pressed).
wait_place() {
  local x y
  for _ in $(seq 200); do
    read -r x y _ _ < <(geometry "$1")
    [ "$x $y" = "$2 $3" ] && return 0
    sleep 0.05
  done
  fail "window $1 is at $x $y, not $2 $3"
}

# Starts the program from a run folder with its own settings folder; sets pid.
start_program() {
  export XDG_CONFIG_HOME=$2
  (cd "$1" && exec ./zampo) &
  pid=$!
}

# Waits for the program to end; sets rc to its exit code.
wait_exit() {
  for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null || [ "$(ps -o stat= -p "$pid" 2>/dev/null)" = Z ]; then
      rc=0
      wait "$pid" || rc=$?
      pid=
      return 0
    fi
    sleep 0.05
  done
  fail "the program did not end"
}

# Number of the program's windows that are mapped.
shown_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# Waits until the program has n windows mapped.
wait_shown() {
  for _ in $(seq 200); do
    [ "$(shown_windows)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the program shows $(shown_windows) windows, not $1"
}

# Opens the launcher's sound list and picks its first (Home) or last (End) entry.
choose_sound() {
  local lx ly n
  read -r lx ly _ _ < <(geometry "$1")
  n=$(shown_windows)
  xdotool mousemove $((lx + 139 + 48)) $((ly + 298 + 10)) click 1
  wait_shown $((n + 1))
  xdotool key "$2" Return
  wait_shown "$n"
}

press_play() {
  local lx ly
  read -r lx ly _ _ < <(geometry "$1")
  xdotool mousemove $((lx + 102 + 32)) $((ly + 336 + 12)) click 1
}

# --- 1. "(no sound)": play, menu, Esc ----------------------------------------
start_program "$run_dir" "$work/config1"
launcher=$(wait_window "$launcher_title") || fail "no launcher"
sleep 0.3
read -r x y w h < <(geometry "$launcher")
[ "$w $h" = "269 369" ] || fail "launcher is $w x $h"
[ "$x $y" = "$(((1024 - w) / 2)) $(((768 - h) / 2))" ] || fail "launcher at $x $y is not centred"
import -window root "$shots/1-launcher.png"

choose_sound "$launcher" End
import -window root "$shots/2-no-sound-chosen.png"
press_play "$launcher"
device=$(xdotool search --name "$device_title" | head -n1) || fail "no game window"
wait_place "$device" 322 94
sleep 0.3
xdotool search --onlyvisible --name "$launcher_title" >/dev/null 2>&1 && fail "the launcher is still shown"
import -window root "$shots/3-device.png"

# The menu is the new window whose corner is at the pointer (a tool tip may come and go too).
before=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)
xdotool mousemove 420 180 click 3
menu=
for _ in $(seq 100); do
  for id in $(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)); do
    read -r mx my mw mh < <(geometry "$id")
    if [ "$mx $my" = "420 180" ]; then menu=$id; break 2; fi
  done
  sleep 0.05
done
[ -n "$menu" ] || fail "right-click showed no menu at the pointer"
[ "$mh" -gt 100 ] || fail "menu is only $mw x $mh"
import -window root "$shots/4-menu.png"

xdotool key Escape  # closes the menu
sleep 0.3
xdotool key Escape  # Exit
wait_exit
[ "$rc" = 0 ] || fail "exit code $rc after Esc"
echo "run 1: launcher centred at $x $y, device at 322 94, menu $mw x $mh, exit code $rc"

# --- 2. no SOUND folder, "Windows MM" -----------------------------------------
mkdir "$work/run"
cp -a "$run_dir/." "$work/run/"
rm -rf "$work/run/SOUND"
start_program "$work/run" "$work/config2"
launcher=$(wait_window "$launcher_title") || fail "no launcher"
sleep 0.3
choose_sound "$launcher" Home
press_play "$launcher"
box=$(wait_window '^Error$') || fail "no error box"
sleep 0.5
import -window root "$shots/5-error-box.png"
boxes=$(xdotool search --onlyvisible --name '^Error$' | wc -l)
[ "$boxes" = 1 ] || fail "$boxes error boxes"
device=$(xdotool search --name "$device_title" | head -n1)
read -r dx dy _ _ < <(geometry "$device")
[ "$dx $dy" = "-400 0" ] || fail "the device was moved to $dx $dy"
xdotool key Return  # the box has the focus: OK
wait_exit
settings="$work/config2/Tramonto/ZampoVistalunga.reg"
grep -qx '"SoundMode"="-1"' "$settings" || fail "SoundMode is not -1: $(cat "$settings")"
echo "run 2: one error box, device left at $dx $dy, exit code $rc, SoundMode -1"

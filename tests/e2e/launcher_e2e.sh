#!/usr/bin/env bash
# Plays the launcher as a user would, on a private X server:
#  1. the launcher appears centred; "(no sound)" and PLAY put the closed device
#     at the centre; a right-click opens the menu; Esc ends the program with 0;
#  2. without the SOUND folder and with "Windows MM" chosen, the error box
#     appears once, the program ends and the stored choice is -1.
# Usage: launcher_e2e.sh <run folder> <folder for the screenshots>
set -euo pipefail

# shellcheck source=private_display.sh
source "$(dirname "$0")/private_display.sh"
run_on_private_display "$@"

run_dir=$(cd "$1" && pwd)
shots=$2
mkdir -p "$shots"
make_work_folder

launcher_title='^About Zampo - Vistalunga Screen\.\.\.$'
device_title='^Zampo \(Vistalunga Screen\) Simulator$'

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# Waits until the window is at x y (the device moves when PLAY is pressed).
wait_place() { wait_for 10 "window $1 is at $(geometry "$1" | cut -d' ' -f1,2), not $2 $3" window_at "$@"; }

# Starts the program from a run folder with its own settings folder; sets pid.
start_program() {
  export XDG_CONFIG_HOME=$2
  (cd "$1" && exec ./zampo) &
  pid=$!
}

# True once the program has ended.
ended() { ! kill -0 "$pid" 2>/dev/null || [ "$(ps -o stat= -p "$pid" 2>/dev/null)" = Z ]; }

# Waits for the program to end; sets rc to its exit code.
wait_exit() {
  wait_for 10 "the program did not end" ended
  rc=0
  wait "$pid" || rc=$?
  pid=
}

# Number of the program's windows that are mapped.
shown_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# Waits until the program has n windows mapped.
shows_windows() { [ "$(shown_windows)" = "$1" ]; }
wait_shown() { wait_for 10 "the program shows $(shown_windows) windows, not $1" shows_windows "$1"; }

# Waits up to a second for the program to map n windows; false when it does not.
comes_to_windows() {
  local _
  for _ in $(seq 20); do
    shows_windows "$1" && return 0
    sleep 0.05
  done
  return 1
}

# Opens the launcher's sound list and picks its first (Home) or last (End) entry.
choose_sound() {
  local lx ly n
  read -r lx ly _ _ < <(geometry "$1")
  n=$(shown_windows)
  # A click that comes before the launcher takes clicks is lost: click until the list opens.
  open_list() {
    xdotool mousemove $((lx + 139 + 48)) $((ly + 298 + 10)) click 1
    comes_to_windows $((n + 1))
  }
  wait_for 10 "the sound list does not open" open_list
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
launcher_centred() {
  read -r x y w h < <(geometry "$launcher")
  [ "$w $h" = "269 369" ] && [ "$x $y" = "$(((1024 - w) / 2)) $(((768 - h) / 2))" ]
}
wait_for 5 "the launcher is not 269 x 369 in the middle of the screen" launcher_centred
import -window root "$shots/1-launcher.png"

choose_sound "$launcher" End
import -window root "$shots/2-no-sound-chosen.png"
press_play "$launcher"
device=$(xdotool search --name "$device_title" | head -n1) || fail "no game window"
wait_place "$device" 322 94
launcher_gone() { [ -z "$(visible_window "$launcher_title")" ]; }
wait_for 3 "the launcher is still shown" launcher_gone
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
menu_gone() { ! xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$menu"; }
wait_for 3 "Esc does not close the menu" menu_gone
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
choose_sound "$launcher" Home
press_play "$launcher"
box=$(wait_window '^Error$') || fail "no error box"
# Return must reach the box: wait until it has the keyboard.
box_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
wait_for 5 "the error box does not take the keyboard" box_has_focus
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

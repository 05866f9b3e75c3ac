#!/usr/bin/env bash
# Plays the launcher as a user would, on a private X server:
#  1. the launcher appears centred; "(no sound)" and PLAY put the closed device
#     at the centre; a right-click opens the menu; Esc ends the program with 0;
#  2. without the SOUND folder and with "Windows MM" chosen, the error box
#     appears once, the program ends and the stored choice is -1;
#  3. with a desktop opener that starts and fails (as xdg-open does when the
#     program it picks cannot run): the web link is named in an error box, F2
#     shows the readme in the program's own window, and F4 with no manual
#     program installed names it in an error box without asking the opener.
# Usage: launcher_e2e.sh <run folder> <folder for the screenshots>
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

run_dir=$(cd "$1" && pwd)
shots=$2
mkdir -p "$shots"
make_work_folder

# --- 1. "(no sound)": play, menu, Esc ----------------------------------------
start_zampo "$run_dir" "$work/config1"
launcher=$(wait_window "$launcher_title")
launcher_centred() {
  read -r x y w h < <(geometry "$launcher")
  [ "$w $h" = "269 369" ] && [ "$x $y" = "$(((1024 - w) / 2)) $(((768 - h) / 2))" ]
}
wait_for 5 "the launcher is not 269 x 369 in the middle of the screen" launcher_centred
import -window root "$shots/1-launcher.png"

choose_sound "$launcher" End
import -window root "$shots/2-no-sound-chosen.png"
press_play "$launcher"
device=$(wait_window "$game_title")
wait_place "$device" "$centred_x" "$centred_y"
[ -z "$(visible_window "$launcher_title")" ] || fail "the launcher is still shown"
import -window root "$shots/3-device.png"

# The menu is the new window whose corner is at the pointer (a tool tip may come and go too).
before=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | sort)
xdotool mousemove 420 180 click 3
menu=
menu_at_pointer() {
  local id
  for id in $(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$program" 2>/dev/null | sort)); do
    read -r mx my mw mh < <(geometry "$id")
    if [ "$mx $my" = "420 180" ]; then menu=$id && return 0; fi
  done
  return 1
}
poll_until 5 menu_at_pointer || true
[ -n "$menu" ] || fail "right-click showed no menu at the pointer"
[ "$mh" -gt 100 ] || fail "menu is only $mw x $mh"
import -window root "$shots/4-menu.png"

xdotool key Escape  # closes the menu
menu_gone() { ! xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -qx "$menu"; }
wait_for 3 "Esc does not close the menu" menu_gone
xdotool key Escape  # Exit
wait_exit
[ "$rc" = 0 ] || fail "exit code $rc after Esc"
echo "run 1: launcher centred at $x $y, device at 322 94, menu $mw x $mh, exit code $rc"

# --- 2. no SOUND folder, "Windows MM" -----------------------------------------
mkdir "$work/run"
cp -a "$run_dir/." "$work/run/"
rm -rf "$work/run/SOUND"
start_zampo "$work/run" "$work/config2"
launcher=$(wait_window "$launcher_title")
choose_sound "$launcher" Home
press_play "$launcher"
box=$(wait_window "$sound_error_title")
# Return must reach the box: wait until it has the keyboard.
box_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
wait_for 5 "the error box does not take the keyboard" box_has_focus
import -window root "$shots/5-error-box.png"
boxes=$(xdotool search --onlyvisible --name "$sound_error_title" | wc -l)
[ "$boxes" = 1 ] || fail "$boxes error boxes"
device=$(xdotool search --name "$game_title" | head -n1)
read -r dx dy _ _ < <(geometry "$device")
[ "$dx $dy" = "-400 0" ] || fail "the device was moved to $dx $dy"
xdotool key Return  # the box has the focus: OK
wait_exit
settings="$work/config2/Tramonto/ZampoVistalunga.reg"
grep -qx '"SoundMode"="-1"' "$settings" || fail "SoundMode is not -1: $(cat "$settings")"
echo "run 2: one error box, device left at $dx $dy, exit code $rc, SoundMode -1"

# --- 3. an opener that starts and fails ----------------------------------------
mkdir "$work/opener"
# shellcheck disable=SC2016 # the $1 is the fake opener's own
printf '#!/bin/sh\necho "$1" >>"%s"\necho "x-terminal-emulator: not found" >&2\nexit 3\n' \
  "$work/opener/asked" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
asked() { cat "$work/opener/asked" 2>/dev/null; }
PATH="$work/opener:$PATH" start_zampo "$run_dir" "$work/config3"
launcher=$(wait_window "$launcher_title")
box_title='^Zampo - Vistalunga \(Ludoria\) Simulator$'
box_shown() { [ -n "$(visible_window "$box_title")" ]; }
click_link() {
  click_in "$launcher" 135 257
  poll_until 2 box_shown
}
wait_for 10 "a click on the web link shows no error box" click_link
import -window root "$shots/6-link-not-opened.png"
asked | grep -qx 'https://tramonto.example/zampo' || fail "the opener was not asked to open the link: $(asked)"
answer_box "$box_title"

choose_sound "$launcher" End
press_play "$launcher"
device=$(wait_window "$game_title")
wait_place "$device" "$centred_x" "$centred_y"
# No window manager gives the keyboard back to the device after a box: the keys go there themselves.
device_key() {
  xdotool windowfocus "$device" 2>/dev/null || true
  xdotool key --window "$device" "$1"
}
device_key F2
readme=$(wait_window '^readme\.txt$')
import -window root "$shots/7-readme-in-our-window.png"
read -r _ _ rw rh < <(geometry "$readme")
asked | grep -qx "$run_dir/readme.txt" || fail "the opener was not asked to open the readme: $(asked)"
xdotool windowclose "$readme"

[ ! -e "$run_dir/Manual.EXE" ] || fail "the run folder has a manual program"
device_key F4
wait_window "$box_title" >/dev/null
import -window root "$shots/8-no-manual.png"
! asked | grep -q Manual.EXE || fail "the opener was asked to open the missing manual program"
answer_box "$box_title"
# Exit: the window goes with the press, so the key comes from the keyboard, not sent to the window.
xdotool windowfocus "$device"
xdotool key Escape
wait_exit
[ "$rc" = 0 ] || fail "exit code $rc after Esc"
echo "run 3: link named in an error box, readme in a window of $rw x $rh, missing manual named, exit code $rc"

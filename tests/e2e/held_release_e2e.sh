#!/usr/bin/env bash
# Game A held through a game and released after its game over, on a private
# X server:
#  - Game A is clicked, and pressed again with the mouse once play has begun
#    (refused: a game runs); the dog walks off the left end until the third
#    miss, and the game over blinks with the button still held;
#  - the release during the blinking starts nothing: no intro comes, the
#    fallen dog goes on blinking;
#  - a click of Game A then starts a game whose intro ends with the dog on
#    platform 2; ACL ends it;
#  - both games' records verify with --verify.
#
#   held_release_e2e.sh <run folder>      (E2E_PROBE: the element_probe program)
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder).
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

screen_script_folders "$1"

make_work_folder
settings_without_sound "$work/config"
export XDG_DATA_HOME=$work/data
records=$XDG_DATA_HOME/Tramonto/ZampoVistalunga/replays

key() { xdotool key --window "$game" "$@"; }
game_a_down() { xdotool mousemove $((wx + 219)) $((wy + 504)) mousedown 1; }
intro_over=(Im_Zampo2down Im_Zampo2Hup Im_Tastino1 Im_Piano1 Im_Pirra1 '!Im_Crash' '!Im_Miss1')

start_and_play "$run_dir" "$work/config"
open_lid
xdotool windowfocus "$game" 2>/dev/null || true
game_a_down
sleep 0.2
xdotool mouseup 1
wait_screen 15 01-play "Game A does not begin with the dog on platform 2" "${intro_over[@]}"
echo "ok: Game A begins"

game_a_down
wait_screen 2 02-held "the Game A face does not look pressed" '!Puls_GameA'
# Left every 0.4 s walks the dog off the left end, again after each miss,
# until the third; the keys that come while he moves or a miss shows do nothing.
over() { compgen -G "$records/*-A-*-game-over.replay" >/dev/null; }
walk_left() {
  key Left
  sleep 0.4
  over
}
wait_for 90 "the game over was not scored and recorded in $records" walk_left
wait_screen 3 04-over "the game over does not show three misses" Im_Miss3 '!Puls_GameA'
echo "ok: the third miss ends the game with Game A held"

sleep 0.8
xdotool mouseup 1
wait_screen 2 05-released "the Game A face does not come back on the release" Puls_GameA
# The intro's start would hide the miss marks at once and show the crash within 6.7 s.
if watch_screen 8 06-after --any '!Im_Miss3' Im_Crash; then
  fail "the release after the game over started a game: $(tr '\n' ' ' <"$shots/06-after.probe")"
fi
# The dog lies left of the row after a fall, on either side after the walk of a woken bird's miss.
wait_screen 2 07-blink-off "the fallen dog does not blink off" '!Im_Zampo0down' '!Im_Zampo5down' Im_Miss3
wait_screen 2 08-blink-on "the fallen dog does not blink on" --any Im_Zampo0down Im_Zampo5down
echo "ok: the release during the blinking starts nothing; the game over blinks on"

game_a_down
sleep 0.2
xdotool mouseup 1
wait_screen 15 09-play-again "Game A does not start a game whose intro ends" "${intro_over[@]}"
echo "ok: Game A then starts a game and its intro ends"
click_device 238 546
wait_screen 3 10-acl "ACL does not fill the screen" Im_Miss3 Im_Zampo1down Im_Cincio1u
ended_by_acl() { compgen -G "$records/*-A-*-acl.replay" >/dev/null; }
wait_for 10 "the game ended by ACL was not recorded in $records" ended_by_acl
stop_zampo

count=0
for file in "$records"/*.replay; do
  count=$((count + 1))
  verified=0
  out=$(env -u DISPLAY "$run_dir/zampo" --verify "$file" 2>&1) || verified=$?
  echo "$out" | sed 's/^/  /'
  if ((verified != 0)) || ! grep -qx verified <<<"$out"; then
    fail "--verify exits $verified on $(basename "$file")"
  fi
done
((count == 2)) || fail "$count records in $records, not the two games: $(ls "$records")"
echo "ok: both games' records verify"
echo "screenshots in $shots"

#!/usr/bin/env bash
# Keys held down on a private X server, pressed through the
# server's test extension so that the server repeats them as a keyboard would:
#  - F2 held for 4 s while both processors are busy opens the readme once;
#    the opener is a stand-in xdg-open early on PATH that counts its calls;
#  - CTRL, which the server does not repeat, pressed while the dog is in the
#    air and held: its repeat strikes once after the landing, and the hammer
#    goes back up while CTRL is still held;
#  - CTRL's release reaches the device as it comes: with P sent right after
#    it, the paused device shows the HIT face (a release held back for a
#    moment would come after the pause and wait for the resume);
#  - the right arrow held: the server's repeats reach the device, and its game
#    record has one release of it, however many presses.
#
#   held_keys_e2e.sh <run folder>      (E2E_PROBE: the element_probe program)
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder).
set -euo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

run_dir=$(cd "$1" && pwd)
pictures=$run_dir/pictures
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.probe "$shots"/*.xwd
[[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"

work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data
records=$XDG_DATA_HOME/Tramonto/ZampoVistalunga/replays
load=()
stop_load() {
  local p
  for p in "${load[@]}"; do kill "$p" 2>/dev/null || true; done
  load=()
}
trap 'stop_load; xdotool keyup F2 Control_L Right 2>/dev/null || true; stop_zampo; rm -rf "$work"' EXIT
settings_without_sound "$work/config"

# The desktop's opener, counting what it is asked to open.
mkdir "$work/bin"
opened=$work/opened
: >"$opened"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

launcher_title='^About Zampo - Vistalunga Screen\.\.\.$'
game_title='^Zampo \(Vistalunga Screen\) Simulator$'
wx=0 wy=0

start_zampo "$run_dir" "$work/config"
launcher=$(wait_window "$launcher_title")
game=$(wait_window "$game_title")
play_until_centred "$launcher" "$game"
wait_screen 5 closed "the closed device is not drawn" Im_BaseTop
xdotool windowfocus --sync "$game"

# --- F2 held on a busy machine ----------------------------------------------------
for _ in 1 2; do
  yes >/dev/null &
  load+=($!)
done
xdotool keydown F2
sleep 4
xdotool keyup F2
stop_load
# Whatever the held key did has arrived once a later press has been answered.
xdotool key F3
wait_for 5 "F3 after the held F2 does not open whatsnew.txt" grep -q whatsnew.txt "$opened"
readme=$(grep -c readme.txt "$opened" || true)
((readme == 1)) || fail "F2 held for 4 s opened the readme $readme times"
echo "ok: F2 held for 4 s on a busy machine opens the readme once"

# --- CTRL held -------------------------------------------------------------------
xdotool mousemove $((wx + 190)) $((wy + 300)) click 1
wait_screen 5 open "the lid does not open on every segment" '!Im_BaseTop' Im_Zampo2down
xdotool mousemove $((wx + 219)) $((wy + 504)) click 1
wait_screen 15 play "the dog is not on platform 2 after the intro" Im_Zampo2down '!Im_Zampo1down' '!Im_Zampo3down'
xdotool windowfocus --sync "$game"

# Right starts a move of 600 ms; CTRL pressed in the air does nothing then. The
# window alone is grabbed in quick succession until well after the landing and
# read afterwards, since the struck hammer shows for 150 ms only.
xdotool key Right keydown Control_L
start=${EPOCHREALTIME/./}
frames=0
while ((${EPOCHREALTIME/./} - start < 1500000)); do
  xwd -id "$game" -silent -out "$shots/ctrl-$frames.xwd"
  frames=$((frames + 1))
done
hammer_back() { shot ctrl-held && probe ctrl-held Im_Zampo3down Im_Zampo3Hup '!Im_Zampo3Hdown'; }
wait_for 3 "the hammer does not go back up while CTRL is held" hammer_back
wait_screen 0 hit-down "the HIT face shows while CTRL is held" '!Puls_Hit'
xdotool keyup --delay 0 Control_L key --delay 0 p
paused() { [[ $(xdotool getwindowname "$game") == *" - Paused" ]]; }
wait_for 5 "P does not pause the game" paused
wait_screen 0 hit-released "CTRL's release did not reach the device before the P sent after it" Puls_Hit
xdotool key p
wait_for 5 "P does not resume the game" eval '! paused'
echo "ok: CTRL's release reaches the device before the P that follows it"
struck=
for ((i = 0; i < frames; i++)); do
  convert "$shots/ctrl-$i.xwd" "$shots/ctrl-frame.png" && rm -f "$shots/ctrl-$i.xwd"
  # A grab of the window alone: its top-left pixel is at 0 0.
  if wx=0 wy=0 probe ctrl-frame Im_Zampo3Hdown '!Im_Zampo3Hup' Im_Zampo3down; then
    struck=$i
    cp "$shots/ctrl-frame.png" "$shots/ctrl-struck.png"
    break
  fi
done
rm -f "$shots"/ctrl-*.xwd
[[ -n $struck ]] || fail "CTRL held since the jump does not strike after the landing ($frames grabs in 1.5 s)"
echo "ok: CTRL held since the jump strikes after the landing (grab $struck of $frames) and the hammer goes back up"

# --- the right arrow held ----------------------------------------------------------
# It walks the dog off the end of the row; Esc then ends the program, and the game's record with it.
xdotool keydown Right
sleep 1.5
xdotool keyup Right key Escape
wait_exit 10
record=$(compgen -G "$records/*.replay" | head -n1) || fail "no game record in $records"
# The arrow's presses and releases after CTRL's release, which came after the first tap of it.
read -r downs ups < <(awk '/ key-up 17$/ { d = 0; u = 0 } / key-down 39$/ { d++ } / key-up 39$/ { u++ }
                           END { print d + 0, u + 0 }' "$record")
((downs >= 5)) || fail "the right arrow held for 1.5 s reached the device $downs times"
((ups == 1)) || fail "the right arrow held and released once reached the device as $ups releases"
echo "ok: the right arrow held reached the device as $downs presses and one release"
echo "screenshots in $shots"

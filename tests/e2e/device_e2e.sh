#!/usr/bin/env bash
# The device as a user meets it, on a private X server: PLAY with "(no
# sound)", open the lid and compare the screen with the all-segments
# composite, hold and release Time and read the digits against the machine's
# clock, then hold and release Game A and find the dog on platform 2 when the
# intro is over.
#
#   device_e2e.sh <run folder> <all_segments.png> [artreview program]   (E2E_PROBE: the element_probe program)
#
# The composite is written by artreview when it is missing or stale. Screenshots are
# kept in $E2E_SHOTS (default: a temporary folder) for a look.
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

run_dir=$1
reference=$2
artreview=${3:-}
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
pictures=$run_dir/pictures
[[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"

# A composite older than the pictures is written again.
if [[ -x $artreview && (! -f $reference || -n $(find "$pictures" -newer "$reference" -print -quit)) ]]; then
  "$artreview" "$pictures" "$(dirname "$reference")" >/dev/null
fi
[[ -f $reference ]] || fail "missing composite $reference"

make_work_folder
settings_without_sound "$work/config"
# The composite is the elements as their flags say: the panel without ghosts
# or response, which draws exactly that.
printf '"PanelGhost"="0"\n"PanelResponse"="0"\n' >>"$work/config/Tramonto/ZampoVistalunga.reg"

# Number of pixels that differ between a region of a screenshot and a region of a picture.
differing() { # shot sx sy w h picture px py
  convert "$shots/$1.png" -crop "$4x$5+$2+$3" +repage "$work/a.png"
  convert "$6" -crop "$4x$5+$7+$8" +repage "$work/b.png"
  compare -metric AE -fuzz 1% "$work/a.png" "$work/b.png" null: 2>&1 || true
}

# --- PLAY with "(no sound)" ---------------------------------------------------
start_and_play "$run_dir" "$work/config"
echo "ok: PLAY centres the game window at $wx,$wy"

# --- the lid: every segment --------------------------------------------------
wait_screen 5 closed "the closed device is not drawn" Im_BaseTop
click_device 190 300
# A handful of pixels may differ where the composite and the window round a blend differently.
lid_open_everything_lit() {
  shot open
  n=$(differing open $((wx + 56)) $((wy + 80)) 273 153 "$reference" 56 80)
  ((n <= 20))
}
wait_for 5 "open lid: the screen does not match the all-segments composite" lid_open_everything_lit
echo "ok: open lid shows every segment ($n pixels differ)"

# --- Time: the alarm time while held, the machine's time on release -----------
# Reads a time off a screenshot: blank hour tens, or the digit; minutes; AM or PM.
time_reads() { # shot hour minute
  local h=$((10#$2)) m=$((10#$3)) pm=0 tens
  ((h > 11)) && pm=1 && h=$((h - 12))
  ((h == 0)) && h=12
  tens=$([[ $h -ge 10 ]] && echo Im_NumPos1=Im_Num1 || echo '!Im_NumPos1=Im_Num1')
  probe "$1" "$tens" "Im_NumPos2=Im_Num$((h % 10))" "Im_NumPos3=Im_Num$((m / 10))" "Im_NumPos4=Im_Num$((m % 10))" \
    "$( ((pm)) && echo Im_TimePM || echo Im_TimeAM)" "$( ((pm)) && echo '!Im_TimeAM' || echo '!Im_TimePM')"
}

if (($(md5sum "$pictures"/Im_Num?.bmp | awk '{print $1}' | sort -u | wc -l) < 10)); then
  echo "note: some digit pictures are identical; the digit checks cannot tell those digits apart"
fi
xdotool mousemove $((wx + 297)) $((wy + 504)) mousedown 1
time_held() { shot time_held && time_reads time_held 12 00; }
wait_for 3 "Time held: the digits do not read 12:00 PM" time_held
echo "ok: Time held shows 12:00 PM"
before=$(date +%H:%M)
xdotool mouseup 1
time_released() {
  shot time_released
  local now
  now=$(date +%H:%M)
  time_reads time_released "${before%:*}" "${before#*:}" || time_reads time_released "${now%:*}" "${now#*:}"
}
wait_for 3 "Time released: the digits do not read the machine's time ($before)" time_released
echo "ok: Time released shows the machine's time $before"

# --- Game A: the high score while held, the dog on platform 2 after the intro --
xdotool mousemove $((wx + 219)) $((wy + 504)) mousedown 1
wait_screen 3 gamea_held "Game A held does not show its marker, or shows the dog" Im_GameA '!Im_Zampo2down'
echo "ok: Game A held shows its marker"
xdotool mouseup 1
released=${EPOCHREALTIME/./}
# The intro lasts about 6.7 s; a loaded machine may deliver it a little late.
wait_screen 12 intro_done "12 s after the release the dog is not on platform 2" Im_Zampo2down
echo "ok: $(((${EPOCHREALTIME/./} - released) / 1000)) ms after the Game A release the dog stands on platform 2"
echo "screenshots in $shots"

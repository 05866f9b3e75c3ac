#!/usr/bin/env bash
# The device as a user meets it, on a real X server (run under xvfb-run):
# PLAY with "(no sound)", open the lid and compare the screen with the
# all-segments composite, hold and release Time and read the digits against
# the machine's clock, then hold and release Game A and find the dog on
# platform 2 when the intro is over.
#
#   device_e2e.sh <run folder> <all_segments.png> [artreview program]
#
# The composite is written by artreview when it is missing or stale. Screenshots are
# kept in $E2E_SHOTS (default: a temporary folder) for a look.
set -euo pipefail

run_dir=$1
reference=$2
artreview=${3:-}
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
pictures=$run_dir/pictures

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ -n ${DISPLAY:-} ]] || fail "no X display: run under xvfb-run"
# A composite older than the pictures is written again.
if [[ -x $artreview && (! -f $reference || -n $(find "$pictures" -newer "$reference" -print -quit)) ]]; then
  "$artreview" "$pictures" "$(dirname "$reference")" >/dev/null
fi
[[ -f $reference ]] || fail "missing composite $reference"

work=$(mktemp -d)
mkdir -p "$work/config/Tramonto" "$work/runtime"
chmod 700 "$work/runtime"
printf '[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"SoundMode"="2"\n' \
  >"$work/config/Tramonto/ZampoVistalunga.reg"

(cd "$run_dir" && XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy \
  QT_QPA_PLATFORM=xcb exec ./zampo) >"$work/zampo.log" 2>&1 &
program=$!
trap 'kill $program 2>/dev/null || true; rm -rf "$work"' EXIT

# Waits until a window with exactly this title exists and prints its id.
window_named() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][().*^$]/\\&/g')\$" 2>/dev/null | head -1) || true
    [[ -n $id ]] && {
      echo "$id"
      return
    }
    sleep 0.1
  done
  fail "no window \"$1\""
}

# Prints "x y" of a window.
position() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'; }

shot() { import -window root "$shots/$1.png"; }

# Number of pixels that differ between a region of a screenshot and a region of a picture.
differing() { # shot sx sy w h picture px py
  convert "$shots/$1.png" -crop "$4x$5+$2+$3" +repage "$work/a.png"
  convert "$6" -crop "$4x$5+$7+$8" +repage "$work/b.png"
  compare -metric AE -fuzz 1% "$work/a.png" "$work/b.png" null: 2>&1 || true
}

# Checks that an element's rectangle on screen shows the given picture (or photo part).
expect_region() { # label shot x y w h picture px py
  local n
  n=$(differing "$2" $((wx + $3)) $((wy + $4)) "$5" "$6" "$7" "$8" "$9")
  [[ $n == 0 ]] || fail "$1: $n pixels differ"
  echo "ok: $1"
}

# --- PLAY with "(no sound)" ---------------------------------------------------
launcher=$(window_named "About Zampo - Vistalunga Screen...")
game=$(window_named "Zampo (Vistalunga Screen) Simulator")
read -r lx ly < <(position "$launcher")
sleep 0.5
xdotool mousemove $((lx + 134)) $((ly + 348)) click 1
for _ in $(seq 50); do
  read -r wx wy < <(position "$game")
  ((wx >= 0)) && break
  sleep 0.1
done
((wx == 322 && wy == 94)) || fail "game window at $wx,$wy after PLAY, expected the middle of the screen"
echo "ok: PLAY centres the game window at $wx,$wy"

# --- the lid: every segment --------------------------------------------------
sleep 0.3
shot closed
xdotool mousemove $((wx + 190)) $((wy + 300)) click 1
sleep 0.5
shot open
n=$(differing open $((wx + 56)) $((wy + 80)) 273 153 "$reference" 56 80)
# A handful of pixels may differ where the composite and the window round a blend differently.
((n <= 20)) || fail "open lid: $n screen pixels differ from the all-segments composite"
echo "ok: open lid shows every segment ($n pixels differ)"

# --- Time: the alarm time while held, the machine's time on release -----------
slot_x=(0 72 84 102 114)
digit_picture() { echo "$pictures/Im_Num$1.bmp"; }
expect_time() { # shot hour minute
  local h=$((10#$2)) m=$((10#$3)) pm=0 slot1="" slot2
  ((h > 11)) && pm=1 && h=$((h - 12))
  if ((h == 0)); then slot1=1 slot2=2; elif ((h <= 9)); then slot2=$h; else slot1=1 slot2=$((h - 10)); fi
  local digits=("" "$slot1" "$slot2" $((m / 10)) $((m % 10))) s n
  for s in 1 2 3 4; do
    if [[ -n ${digits[s]} ]]; then
      n=$(differing "$1" $((wx + slot_x[s])) $((wy + 210)) 8 15 "$(digit_picture "${digits[s]}")" 0 0)
    else
      n=$(differing "$1" $((wx + slot_x[s])) $((wy + 210)) 8 15 "$pictures/Im_Base.jpg" "${slot_x[s]}" 210)
    fi
    [[ $n == 0 ]] || return 1
  done
  if ((pm)); then
    n=$(differing "$1" $((wx + 62)) $((wy + 219)) 11 6 "$pictures/Im_TimePM.bmp" 0 0)
  else
    n=$(differing "$1" $((wx + 62)) $((wy + 209)) 11 6 "$pictures/Im_TimeAM.bmp" 0 0)
  fi
  [[ $n == 0 ]]
}

if (($(md5sum "$pictures"/Im_Num?.bmp | awk '{print $1}' | sort -u | wc -l) < 10)); then
  echo "note: some digit pictures are identical; the digit checks cannot tell those digits apart"
fi
xdotool mousemove $((wx + 297)) $((wy + 504)) mousedown 1
sleep 0.4
shot time_held
expect_time time_held 12 00 || fail "Time held: the digits do not read 12:00 PM"
echo "ok: Time held shows 12:00 PM"
before=$(date +%H:%M)
xdotool mouseup 1
sleep 0.5
shot time_released
after=$(date +%H:%M)
expect_time time_released "${before%:*}" "${before#*:}" || expect_time time_released "${after%:*}" "${after#*:}" ||
  fail "Time released: the digits do not read the machine's time ($before)"
echo "ok: Time released shows the machine's time $before"

# --- Game A: the high score while held, the dog on platform 2 after the intro --
dog() { differing "$1" $((wx + 147)) $((wy + 134)) 22 26 "$pictures/Im_Zampo2down.bmp" 0 2; }
xdotool mousemove $((wx + 219)) $((wy + 504)) mousedown 1
sleep 0.4
shot gamea_held
expect_region "Game A held shows its marker" gamea_held 60 104 27 7 "$pictures/Im_GameA.bmp" 0 0
[[ $(dog gamea_held) != 0 ]] || fail "the dog is on screen before the game starts"
xdotool mouseup 1
released=$(date +%s%N)
# The intro lasts about 6.7 s; a loaded machine may deliver it a little late.
sleep 6
for _ in $(seq 60); do
  shot intro_done
  [[ $(dog intro_done) == 0 ]] && break
  sleep 0.1
done
[[ $(dog intro_done) == 0 ]] || fail "12 s after the release the dog is not on platform 2"
echo "ok: $((($(date +%s%N) - released) / 1000000)) ms after the Game A release the dog stands on platform 2"
echo "screenshots in $shots"

#!/usr/bin/env bash
# Runs the real program over a damaged copy of its run-time folder, one damage
# at a time, on a private X server:
#  - each picture missing, truncated, of another format or of another size (the
#    kinds in turn), and two of them a FIFO or a link to /dev/zero: the error box appears, the error
#    stream names the file, and the program ends with a non-zero code;
#  - SOUND/Chance.wav damaged the same ways, "Windows MM" chosen: the sound
#    error box, the program ends, the stored choice is -1;
#  - every other sample damaged one way at a time: the game starts silently and
#    Esc ends it with 0.
# No run may hang: each wait gives up after 30 s and fails the test.
# Usage: damaged_assets_e2e.sh <run folder> <folder for the screenshots>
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
error_title='^Zampo - Vistalunga \(Ludoria\) Simulator$'
case_name=

fail() {
  echo "FAIL ($case_name): $*" >&2
  import -window root "$shots/damaged-failure.png" 2>/dev/null || true
  if [ -s "$work/stderr" ]; then
    echo "the program's error output:" >&2
    tail -n 60 "$work/stderr" >&2
  fi
  exit 1
}

wait_window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Waits for the program to end; sets rc to its exit code.
wait_exit() {
  for _ in $(seq 600); do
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

# A fresh copy of the run folder and a settings folder with the given sound choice.
fresh_copy() {
  rm -rf "$work/run" "$work/config"
  cp -a "$run_dir/." "$work/run/"
  mkdir -p "$work/config/Tramonto"
  printf '[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"SoundMode"="%s"\n' "$1" \
    >"$work/config/Tramonto/ZampoVistalunga.reg"
}

start_program() {
  (cd "$work/run" && XDG_CONFIG_HOME=$work/config exec ./zampo 2>"$work/stderr") &
  pid=$!
}

# Damages one file the named way; "other" is a file of another format, "resized"
# one of the same format and another size.
damage() {
  local file=$1 how=$2 other=$3 resized=$4
  case $how in
    missing) rm -f "$file" ;;
    truncated) truncate -s $(($(stat -c %s "$file") / 2)) "$file" ;;
    empty) : >"$file" ;;
    format) cp "$other" "$file" ;;
    size) cp "$resized" "$file" ;;
    fifo) rm -f "$file" && mkfifo "$file" ;;
    zero) rm -f "$file" && ln -s /dev/zero "$file" ;;
  esac
}

# Prints a picture of the same format as $1 but of another size.
other_size() {
  local want have f
  want=$(identify -format '%w %h' "$1")
  for f in "$run_dir"/pictures/*."${1##*.}"; do
    have=$(identify -format '%w %h' "$f")
    if [ "$have" != "$want" ]; then echo "$f"; return; fi
  done
}

# --- pictures ------------------------------------------------------------------
pictures=0
# Globs, not "ls | head": under pipefail a long listing can end ls with SIGPIPE.
jpegs=("$run_dir"/pictures/*.jpg)
bitmaps=("$run_dir"/pictures/*.bmp)
some_jpeg=${jpegs[0]}
some_bitmap=${bitmaps[0]}
kinds=(missing truncated format size)
index=0
for path in "$run_dir"/pictures/*.jpg "$run_dir"/pictures/*.bmp; do
  name=$(basename "$path")
  if [ "${name##*.}" = jpg ]; then other=$some_bitmap; else other=$some_jpeg; fi
  resized=$(other_size "$path")
  # One damage per picture, the kinds taken in turn, so that every picture is
  # damaged and every kind meets photographs and bitmaps alike.
  hows=${kinds[$((index % 4))]}
  index=$((index + 1))
  if [ "$name" = Im_Base.jpg ] || [ "$name" = "$(basename "$some_bitmap")" ]; then
    hows="$hows truncated fifo zero"
  fi
  for how in $hows; do
    case_name="$name $how"
    fresh_copy 2
    damage "$work/run/pictures/$name" "$how" "$other" "$resized"
    start_program
    box=$(wait_window "$error_title") || fail "no error box"
    xdotool key Return
    wait_exit
    [ "$rc" != 0 ] || fail "exit code 0"
    grep -q "pictures/$name" "$work/stderr" || fail "the message does not name the file: $(cat "$work/stderr")"
    pictures=$((pictures + 1))
  done
done
echo "pictures: $pictures damaged runs, each an error box naming the file and a non-zero exit"

# --- SOUND/Chance.wav ------------------------------------------------------------
# PLAY has acted once the launcher is gone or an error box is up.
play_taken() {
  xdotool search --all --onlyvisible --pid "$pid" --name '^Error$' >/dev/null 2>&1 ||
    ! xdotool search --all --onlyvisible --pid "$pid" --name "$launcher_title" >/dev/null 2>&1
}

# Clicks PLAY until it acts: a click that comes before the launcher takes clicks is lost.
press_play() {
  local launcher lx ly
  launcher=$(wait_window "$launcher_title") || fail "no launcher"
  for _ in $(seq 20); do
    read -r lx ly _ _ < <(geometry "$launcher")
    xdotool mousemove $((lx + 102 + 32)) $((ly + 336 + 12)) click 1
    for _ in $(seq 10); do
      play_taken && return 0
      sleep 0.05
    done
  done
  fail "PLAY did not act"
}

for how in missing truncated empty format fifo zero; do
  case_name="Chance.wav $how"
  fresh_copy 0
  damage "$work/run/SOUND/Chance.wav" "$how" "$some_jpeg" ""
  start_program
  press_play
  box=$(wait_window '^Error$') || fail "no sound error box"
  xdotool key Return
  wait_exit
  grep -qx '"SoundMode"="-1"' "$work/config/Tramonto/ZampoVistalunga.reg" || fail "SoundMode is not -1"
done
echo "Chance.wav: 6 damaged runs, each the sound error box, the end and SoundMode -1"

# --- every other sample --------------------------------------------------------
for how in missing truncated empty format fifo zero; do
  case_name="every other sample $how"
  fresh_copy 0
  for f in "$work"/run/SOUND/*.wav; do
    [ "$(basename "$f")" = Chance.wav ] || damage "$f" "$how" "$some_jpeg" ""
  done
  start_program
  press_play
  device=$(wait_window "$device_title") || fail "no game window"
  for _ in $(seq 600); do
    read -r dx dy _ _ < <(geometry "$device")
    [ "$dx $dy" = "322 94" ] && break
    sleep 0.05
  done
  [ "$dx $dy" = "322 94" ] || fail "the game window was not placed: $dx $dy"
  xdotool search --all --onlyvisible --pid "$pid" --name '^Error$' >/dev/null 2>&1 && fail "an error box"
  xdotool key Escape
  wait_exit
  [ "$rc" = 0 ] || fail "exit code $rc"
done
echo "other samples: 6 runs, each with all 37 damaged one way: the game starts, Esc ends it with 0"

#!/usr/bin/env bash
# Runs the real program over a damaged copy of its run-time folder, one damage
# at a time, on a private X server:
#  - each picture missing, truncated, of another format or of another size (the
#    kinds in turn), and two of them a FIFO or a link to /dev/zero: the error box appears (at
#    PLAY for a photograph damaged past its header), the error stream names the file, and the
#    program ends with a non-zero code;
#  - SOUND/Chance.wav damaged the same ways, "Windows MM" chosen: the sound
#    error box, the program ends, the stored choice is -1;
#  - every other sample damaged one way at a time: the game starts silently and
#    Esc ends it with 0.
# No run may hang: each wait gives up after 30 s and fails the test.
# Usage: damaged_assets_e2e.sh <run folder> <folder for the screenshots>
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

run_dir=$(cd "$1" && pwd)
shots=$2
mkdir -p "$shots"
make_work_folder

# A fresh copy of the run folder and a settings folder with the given sound choice.
fresh_copy() {
  rm -rf "$work/run" "$work/config"
  cp -a "$run_dir/." "$work/run/"
  settings_with_sound "$work/config" "$1"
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
at_play=0
box_or_launcher() { [[ -n $(visible_window "$picture_error_title") || -n $(visible_window "$launcher_title") ]] || ended; }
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
    fail_context="$name $how"
    fresh_copy 2
    damage "$work/run/pictures/$name" "$how" "$other" "$resized"
    start_zampo "$work/run" "$work/config"
    # A damage the header shows stops the start; a photograph damaged past
    # its header is found when PLAY asks for the pictures, before the game
    # window comes.
    wait_for 30 "neither the error box nor the launcher" box_or_launcher
    launcher=$(visible_window "$launcher_title" || true)
    if [ -n "$launcher" ]; then
      [ "$how" = truncated ] && [ "${name##*.}" = jpg ] || fail "the launcher came up"
      press_play "$launcher"
      at_play=$((at_play + 1))
    fi
    answer_box "$picture_error_title" 30
    wait_exit 30
    [ "$rc" != 0 ] || fail "exit code 0"
    grep -q "pictures/$name" "$work/zampo.log" || fail "the message does not name the file"
    pictures=$((pictures + 1))
  done
done
[ "$at_play" -gt 0 ] || fail "no photograph damaged past its header was found at PLAY"
echo "pictures: $pictures damaged runs ($at_play found at PLAY), each an error box naming the file and a non-zero exit"

# --- SOUND/Chance.wav ------------------------------------------------------------
for how in missing truncated empty format fifo zero; do
  fail_context="Chance.wav $how"
  fresh_copy 0
  damage "$work/run/SOUND/Chance.wav" "$how" "$some_jpeg" ""
  start_zampo "$work/run" "$work/config"
  launcher=$(wait_window "$launcher_title" 30)
  press_play "$launcher"
  answer_box "$sound_error_title" 30
  wait_exit 30
  grep -qx '"SoundMode"="-1"' "$work/config/Tramonto/ZampoVistalunga.reg" || fail "SoundMode is not -1"
done
echo "Chance.wav: 6 damaged runs, each the sound error box, the end and SoundMode -1"

# --- every other sample --------------------------------------------------------
for how in missing truncated empty format fifo zero; do
  fail_context="every other sample $how"
  fresh_copy 0
  for f in "$work"/run/SOUND/*.wav; do
    [ "$(basename "$f")" = Chance.wav ] || damage "$f" "$how" "$some_jpeg" ""
  done
  start_zampo "$work/run" "$work/config"
  launcher=$(wait_window "$launcher_title" 30)
  press_play "$launcher"
  device=$(wait_window "$game_title" 30)
  wait_place "$device" "$centred_x" "$centred_y"
  [ -z "$(visible_window "$sound_error_title")" ] || fail "an error box"
  xdotool key Escape
  wait_exit 30
  [ "$rc" = 0 ] || fail "exit code $rc"
done
echo "other samples: 6 runs, each with all 37 damaged one way: the game starts, Esc ends it with 0"

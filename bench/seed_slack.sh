#!/usr/bin/env bash
# How far the seeds of real games lie from the times their records give them:
# plays games with the real program on a private X server (keys, mouse moves
# over the device and pauses with P, until the game over), then prints what
# --verify says of each record's seeds against the clock.
#
#   E2E_PROBE=build/tests/e2e/element_probe bench/seed_slack.sh build/run [games]
#
# The sanitizer build's program runs the same way (E2E_TIME_SCALE=4 for its waits).
# SEED_SLACK_KEEP names a folder to copy the records into; SEED_SLACK_PAUSES=0
# plays without pauses.
set -euo pipefail

# shellcheck source=../tests/e2e/e2e_lib.sh
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
run_on_private_display "$@"

screen_script_folders "$1"
games=${2:-3}
make_work_folder
settings_without_sound "$work/config"
export XDG_DATA_HOME=$work/data
records=$XDG_DATA_HOME/Tramonto/ZampoVistalunga/replays

start_and_play "$run_dir" "$work/config"
open_lid
for ((g = 1; g <= games; g++)); do
  before=$(compgen -G "$records/*-game-over.replay" | wc -l || true)
  # Game A and Game B in turn.
  if ((g % 2)); then button_x=218; else button_x=258; fi
  xdotool mousemove $((wx + button_x)) $((wy + 504)) mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 7
  presses=0
  while (($(compgen -G "$records/*-game-over.replay" | wc -l || true) == before)); do
    # Mostly strikes, so that notes are knocked and the game lasts a while.
    case $((RANDOM % 8)) in
      0) key=Left ;;
      1) key=Right ;;
      *) key=ctrl ;;
    esac
    xdotool key --window "$game" "$key"
    xdotool mousemove $((wx + 100 + RANDOM % 150)) $((wy + 200 + RANDOM % 100))
    presses=$((presses + 1))
    # A pause now and then: the record's times leave it out, the clock does not.
    if ((${SEED_SLACK_PAUSES:-1} && presses % 40 == 0)); then
      xdotool key --window "$game" p
      sleep 1.$((RANDOM % 10))
      xdotool key --window "$game" p
    fi
    sleep 0.$((10 + RANDOM % 30))
  done
  sleep 1
done
stop_zampo
[[ -n ${SEED_SLACK_KEEP:-} ]] && mkdir -p "$SEED_SLACK_KEEP" && cp "$records"/*.replay "$SEED_SLACK_KEEP"/
for file in "$records"/*.replay; do
  echo "$(basename "$file"): $(grep -c '^seed' "$file") seeds, $(grep -c '^paused' "$file") pauses"
  env -u DISPLAY "$run_dir/zampo" --verify "$file" | grep -E '^(seeds|line|verified|NOT)' | sed 's/^/  /' || true
done

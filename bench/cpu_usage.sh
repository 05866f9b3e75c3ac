#!/usr/bin/env bash
# Prints the CPU time the real program uses, as a share of one core, over a
# stretch in the clock screen and a stretch of Game A, read from /proc/<pid>/stat,
# on a private X server. During play CTRL is tapped every half second and
# Game A clicked every two seconds, which the device ignores while a game runs
# and which starts a new game after a game over.
#
#   bench/cpu_usage.sh <run folder> [seconds]     (E2E_PROBE: the element_probe program)
#
# It also prints what the screen showed at the end of each stretch.
set -euo pipefail

# shellcheck source=../tests/e2e/e2e_lib.sh
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
run_on_private_display "$@"

run_dir=$(cd "$1" && pwd)
seconds=${2:-60}
pictures=$run_dir/pictures
[[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"
make_work_folder
shots=$work/shots
mkdir "$shots"
settings_without_sound "$work/config"
start_and_play "$run_dir" "$work/config"
open_lid
show_clock

ticks_per_second=$(getconf CLK_TCK)
# CPU share of one core while a command runs for the given seconds; the
# command runs every half second, the pace of the player's keys.
measure() { # label seconds [command]
  local label=$1 span=$2 before after start end n=0
  shift 2
  before=$(cpu_ticks "$program")
  start=${EPOCHREALTIME/./}
  while ((${EPOCHREALTIME/./} - start < span * 1000000)); do
    (("$#")) && "$@" $n
    n=$((n + 1))
    sleep 0.5
  done
  after=$(cpu_ticks "$program")
  end=${EPOCHREALTIME/./}
  awk -v l="$label" -v t=$((after - before)) -v hz="$ticks_per_second" -v us=$((end - start)) \
    'BEGIN{printf "%s: %.2f s of CPU in %.1f s of real time: %.2f %% of one core\n", l, t / hz, us / 1e6, 100 * t / hz / (us / 1e6)}'
}

# What the screen shows at the end of a stretch.
screen_now() {
  watch_screen 0 now Im_TimePP Im_GameA Im_Zampo{1,2,3,4}down Im_Zampo0down Im_Miss0 || true
  echo "  on screen: $(awk '$2 == "shown" {printf "%s ", $1}' "$shots/now.probe")"
}

player() { # half-second count
  xdotool key --window "$game" ctrl
  (($1 % 4 == 0)) && click_device 219 504
  return 0
}

measure "clock screen" "$seconds"
screen_now
click_device 219 504
measure "Game A (intro and play)" "$seconds" player
screen_now

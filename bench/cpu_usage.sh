#!/usr/bin/env bash
# Prints the CPU time the real program uses, as a share of one core, over a
# stretch in the clock screen and a stretch of Game A, read from /proc/<pid>/stat.
# During play CTRL is tapped every half second and Game A clicked every two
# seconds, which the device ignores while a game runs and which starts a new
# game after a game over.
#
#   xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bench/cpu_usage.sh <run folder> [seconds]
#
# With E2E_PROBE naming the element_probe program it also prints what the
# screen showed at the end of each stretch.
set -euo pipefail

run_dir=$(cd "$1" && pwd)
seconds=${2:-60}
shots=$(mktemp -d)
# shellcheck source=../tests/e2e/e2e_lib.sh
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
trap 'stop_zampo; rm -rf "$work" "$shots"' EXIT
settings_without_sound "$work/config"
start_zampo "$run_dir" "$work/config"

launcher=$(wait_window '^About Zampo - Vistalunga Screen\.\.\.$')
game=$(wait_window '^Zampo \(Vistalunga Screen\) Simulator$')
play_until_centred "$launcher" "$game"
xdotool mousemove $((wx + 190)) $((wy + 300)) click 1
xdotool mousemove $((wx + 297)) $((wy + 504)) click 1

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
# CPU share of one core while a command runs for the given seconds.
measure() { # label seconds [command run every half second]
  local label=$1 span=$2 before after start end n=0
  shift 2
  before=$(cpu_ticks)
  start=${EPOCHREALTIME/./}
  while ((${EPOCHREALTIME/./} - start < span * 1000000)); do
    (("$#")) && "$@" $n
    n=$((n + 1))
    sleep 0.5
  done
  after=$(cpu_ticks)
  end=${EPOCHREALTIME/./}
  awk -v l="$label" -v t=$((after - before)) -v hz="$ticks_per_second" -v us=$((end - start)) \
    'BEGIN{printf "%s: %.2f s of CPU in %.1f s of real time: %.2f %% of one core\n", l, t / hz, us / 1e6, 100 * t / hz / (us / 1e6)}'
}

pictures=$run_dir/pictures
# What the screen shows at the end of a stretch.
screen_now() {
  [[ -x ${E2E_PROBE:-} ]] || return 0
  shot now
  probe now Im_TimePP Im_GameA Im_Zampo{1,2,3,4}down Im_Zampo0down Im_Miss0 || true
  echo "  on screen: $(awk '$2 == "shown" {printf "%s ", $1}' "$shots/now.probe")"
}

player() { # half-second count
  xdotool key --window "$game" ctrl
  (($1 % 4 == 0)) && xdotool mousemove $((wx + 219)) $((wy + 504)) click 1
  return 0
}

sleep 2
measure "clock screen" "$seconds"
screen_now
xdotool mousemove $((wx + 219)) $((wy + 504)) click 1
measure "Game A (intro and play)" "$seconds" player
screen_now

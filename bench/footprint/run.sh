#!/usr/bin/env bash
# The simulator beside a bare Qt program on a private X server of 1024 x 768:
# start-up time and resident memory (footprint_bench), then the CPU share of
# one core over a span in the clock screen and in play, and the bare
# program's over the same span. Prints figures; asserts nothing.
# Usage: bench/footprint/run.sh <build folder> [runs] [seconds]
# With ZAMPO_BENCH_SHOTS set to a folder, the screen is saved there at the
# start of each span, to check that the program is where it should be.
set -euo pipefail

# shellcheck source=../../tests/e2e/e2e_lib.sh
source "$(dirname "$0")/../../tests/e2e/e2e_lib.sh"
run_on_private_display "$@"

build=$(cd "$1" && pwd)
runs=${2:-7}
seconds=${3:-60}
run_dir=$build/run
pictures=$run_dir/pictures
E2E_PROBE=${E2E_PROBE:-$build/tests/e2e/element_probe}
bare=$build/bench/footprint/bare_qt_window
make_work_folder
shots=$work/shots
mkdir "$shots"
export XDG_CONFIG_HOME=$work/config

"$build/bench/footprint/footprint_bench" "$run_dir" "$bare" "$runs"

ticks_per_second=$(getconf CLK_TCK)
# Prints the percentage of one core the program used over the span.
cpu_percent() {
  local before after
  before=$(cpu_ticks "$program")
  sleep "$seconds"
  after=$(cpu_ticks "$program")
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * t / hz / s }'
}
snap() { [ -z "${ZAMPO_BENCH_SHOTS:-}" ] || import -window root "$ZAMPO_BENCH_SHOTS/$1.png"; }

# The span starts once the bare program's window is mapped.
start_program "$work" "$work/config" "$bare"
bare_shown() { shows_windows 1; }
wait_for 10 "the bare program shows no window" bare_shown
bare_cpu=$(cpu_percent)
stop_zampo

settings_without_sound "$work/config"
start_and_play "$run_dir" "$work/config"
open_lid
show_clock
snap clock
clock_cpu=$(cpu_percent)
click_device 219 504 # GAME A
wait_screen 15 play "the dog is not on platform 2 after the intro" Im_Zampo2down Im_GameA
snap play
play_cpu=$(cpu_percent)

echo "CPU share of one core over $seconds s: bare Qt idle $bare_cpu %, simulator clock screen $clock_cpu %," \
  "simulator in play (no keys pressed) $play_cpu %"

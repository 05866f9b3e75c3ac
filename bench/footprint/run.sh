#!/usr/bin/env bash
# The simulator beside a bare Qt program on a private X server of 1024 x 768:
# start-up time and resident memory (footprint_bench), then the CPU share of
# one core over a span in the clock screen and in play, and the bare
# program's over the same span. Prints figures; asserts nothing.
# Usage: bench/footprint/run.sh <build folder> [runs] [seconds]
# With ZAMPO_BENCH_SHOTS set to a folder, the screen is saved there at the
# start of each span, to check that the program is where it should be.
set -euo pipefail

# shellcheck source=../../tests/e2e/private_display.sh
source "$(dirname "$0")/../../tests/e2e/private_display.sh"
run_on_private_display "$@"

build=$(cd "$1" && pwd)
runs=${2:-7}
seconds=${3:-60}
run_dir=$build/run
bare=$build/bench/footprint/bare_qt_window
shots=$(mktemp -d)
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work" "$shots"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
source "$(dirname "$0")/../../tests/e2e/x11_helpers.sh"

"$build/bench/footprint/footprint_bench" "$run_dir" "$bare" "$runs"

ticks_per_second=$(getconf CLK_TCK)
# CPU time (user + system) of a process in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Prints the percentage of one core the process used over the span.
cpu_percent() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * t / hz / s }'
}
click_device() { xdotool mousemove $((322 + $1)) $((94 + $2)) click 1; }

"$bare" &
pid=$!
sleep 2
bare_cpu=$(cpu_percent "$pid")
kill "$pid"
wait "$pid" 2>/dev/null || true

(cd "$run_dir" && exec ./zampo) &
pid=$!
launcher=$(wait_window "$launcher_title") || fail "no launcher"
sleep 0.3
choose_sound "$launcher" End
press_play "$launcher"
device=$(xdotool search --name "$device_title" | head -n1) || fail "no game window"
wait_place "$device" 322 94
click_device 192 300  # the lid's opening tab
sleep 1
click_device 297 504  # TIME: the clock
sleep 2
snap() { [ -z "${ZAMPO_BENCH_SHOTS:-}" ] || import -window root "$ZAMPO_BENCH_SHOTS/$1.png"; }
snap clock
clock_cpu=$(cpu_percent "$pid")
click_device 219 504  # GAME A
sleep 8               # the intro
snap play
play_cpu=$(cpu_percent "$pid")
kill "$pid"

echo "CPU share of one core over $seconds s: bare Qt idle $bare_cpu %, simulator clock screen $clock_cpu %," \
  "simulator in play (no keys pressed) $play_cpu %"

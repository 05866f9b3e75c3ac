#!/usr/bin/env bash
# Prints how long a key's release takes to reach the device, seen from
# outside: CTRL is pressed and released through the X server's test extension
# (xdotool) on the real program, on a private X server, and the screen is
# watched through the element probe until the HIT face, which the device
# hides while CTRL is down, shows again. Each run folder given is measured in
# turn, in the same run, so that two builds (before and after a change) can be
# compared; the figures include the probe's own delay (a grab every few
# milliseconds), the same for each.
#
#   bench/release_latency.sh [--load N] <run folder>... (E2E_PROBE: the element_probe program)
#
# With --load N, N busy processes run during the measurements.
set -euo pipefail

# shellcheck source=../tests/e2e/e2e_lib.sh
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
run_on_private_display "$@"

busy=0
if [[ ${1:-} == --load ]]; then
  busy=$2
  shift 2
fi
(($#)) || fail "usage: $0 [--load N] <run folder>..."
[[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"
rounds=${ROUNDS:-30}

make_work_folder
shots=$work/shots
mkdir "$shots"
settings_without_sound "$work/config"
load=()
trap 'for p in "${load[@]}" $probe_server; do kill "$p" 2>/dev/null; done; xdotool keyup Control_L 2>/dev/null; stop_zampo; rm -rf "$work"' EXIT
for ((i = 0; i < busy; i++)); do
  yes >/dev/null &
  load+=($!)
done

# The release, stamped when xdotool has sent it.
released_at=
release() {
  xdotool keyup --delay 0 Control_L
  released_at=${EPOCHREALTIME/./}
}

printf '%-40s %8s %8s %8s %8s   (ms from the release to the HIT face, %d rounds, %d busy processes)\n' \
  "run folder" min median mean max "$rounds" "$busy"
for folder in "$@"; do
  run_dir=$(cd "$folder" && pwd)
  pictures=$run_dir/pictures
  start_and_play "$run_dir" "$work/config"
  xdotool windowfocus --sync "$game"
  wait_screen 5 closed "the closed device is not drawn" Im_BaseTop Puls_Hit
  delays=()
  for ((r = 0; r < rounds; r++)); do
    xdotool keydown --delay 0 Control_L
    wait_screen 5 down "CTRL does not hide the HIT face" '!Puls_Hit'
    # A watch that saves no screenshot, which would add its encoding to each figure.
    start_probe_server
    printf '5\t-\t%s\t%s\t--ready\tPuls_Hit\n' "$wx" "$wy" >&"$probe_requests"
    read_answer 5 up ready || fail "the screen reader does not start watching"
    release
    read_answer 5 up || fail "the HIT face does not come back after CTRL's release"
    delays+=($((${EPOCHREALTIME/./} - released_at)))
    sleep 0.1
  done
  stop_zampo
  printf '%s\n' "${delays[@]}" | sort -n | awk -v name="$folder" '
    { d[NR] = $1 / 1000; sum += d[NR] }
    END { printf "%-40s %8.1f %8.1f %8.1f %8.1f\n", name, d[1], d[int((NR + 1) / 2)], sum / NR, d[NR] }'
done

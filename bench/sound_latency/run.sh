#!/usr/bin/env bash
# Sound latency from a play request to the sink, for several mixing buffer
# sizes, idle and with every core busy (see sound_latency_bench.cpp). Starts a
# private PulseAudio server with a null sink at 22050 Hz as the default sink,
# runs the bench against it and stops the server. Prints figures; asserts nothing.
# Usage: bench/sound_latency/run.sh <build folder> [--plays N] [buffer frames...]
# Needs pulseaudio (tools/install-deps.sh --bench installs it).
set -euo pipefail

build=$(cd "$1" && pwd)
shift
command -v pulseaudio >/dev/null || {
  echo "pulseaudio is missing: run tools/install-deps.sh --bench" >&2
  exit 1
}

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
# The server and its clients meet in the private runtime folder; HOME keeps its cookie there too.
export XDG_RUNTIME_DIR=$work/runtime HOME=$work SDL_AUDIODRIVER=pulseaudio
cat >"$work/server.pa" <<'PA'
load-module module-null-sink sink_name=bench rate=22050 channels=2
load-module module-native-protocol-unix
set-default-sink bench
PA
pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$work/server.pa" --log-target=file:"$work/server.log" &
server=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/pulse/native" ] || {
  cat "$work/server.log" >&2
  exit 1
}

"$build/bench/sound_latency/sound_latency_bench" "$@"

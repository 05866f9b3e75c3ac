#!/usr/bin/env bash
# Runs the start-up bench on a private X server of 1024 x 768.
# Usage: bench/startup/run.sh <build folder> [runs]
set -euo pipefail
build=$(cd "$1" && pwd)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s '-screen 0 1024x768x24 -noreset' "$build/bench/startup/startup_bench" "$build/run" "${2:-7}"

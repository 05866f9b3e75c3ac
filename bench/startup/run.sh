#!/usr/bin/env bash
# Runs the start-up bench on a private X server of 1024 x 768.
# Usage: bench/startup/run.sh <build folder> [runs]
set -euo pipefail
# shellcheck source=../../tests/e2e/e2e_lib.sh
source "$(dirname "$0")/../../tests/e2e/e2e_lib.sh"
run_on_private_display "$@"

build=$(cd "$1" && pwd)
make_work_folder
"$build/bench/startup/startup_bench" "$build/run" "${2:-7}"

#!/usr/bin/env bash
# Installs what is missing, builds the simulator and starts it from its run-time folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" --preset release >/dev/null
cmake --build "$root/build" -j"$(nproc)"
cd "$root/build/run"
exec ./zampo

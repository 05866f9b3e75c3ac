#!/usr/bin/env bash
# Runs the key repeat test program on a private X server, through Qt's X11 plugin.
# Usage: x11_key_repeat_e2e.sh <x11_key_repeat_test program>
set -euo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"
QT_QPA_PLATFORM=xcb exec "$1"

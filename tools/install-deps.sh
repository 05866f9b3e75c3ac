#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the simulator.
# Safe to run repeatedly: packages already present are skipped.
# With --package, also the checkers the package build runs on its results;
# with --bench, the sound server the sound latency bench plays into and the
# second browser the page's lag and CPU benches drive;
# with --web, the WebAssembly compiler and the browser the web edition's tests drive;
# with --hall, the hall of fame server's libraries and the PostgreSQL its tests start.
# Several may be given.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libsdl2-dev libsdl2-mixer-dev
  libjpeg62-turbo-dev libx11-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-apps imagemagick sox
  weston qt6-wayland xwayland
  fonts-liberation fonts-dejavu-core
)
for option in "$@"; do
  case "$option" in
  --package) packages+=(lintian desktop-file-utils appstream dpkg-dev) ;;
  --bench) packages+=(pulseaudio pulseaudio-utils libpulse-dev firefox-esr) ;;
  --web)
    packages+=(emscripten chromium)
    # Node.js may come from elsewhere than Debian, with its own npm: only a missing one is installed.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  --hall) packages+=(libboost-dev nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql libssl-dev) ;;
  *)
    echo "usage: $0 [--package] [--bench] [--web] [--hall]" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# Another program (an unattended upgrade, a software centre) may hold apt's locks:
# wait for them, saying so, for at most lock_wait seconds in all.
lock_wait=600
waited=0
apt() {
  local err
  err=$(mktemp)
  while true; do
    if "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=5 "$@" 2>"$err"; then
      rm -f "$err"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$err" || [ "$waited" -ge "$lock_wait" ]; then
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    [ "$waited" -eq 0 ] && echo "install-deps: another program holds apt's lock; waiting for it (at most ${lock_wait} s)" >&2
    sleep 5
    waited=$((waited + 10))
  done
}
apt update -qq
apt install -y -qq --no-install-recommends "${missing[@]}"

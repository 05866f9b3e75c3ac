#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the simulator.
# Safe to run repeatedly: packages already present are skipped.
# With --package, also the checkers the package build runs on its results.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libsdl2-dev libsdl2-mixer-dev
  libjpeg62-turbo-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-apps imagemagick sox
  weston qt6-wayland xwayland
  fonts-liberation fonts-dejavu-core
)
if [ "${1:-}" = --package ]; then
  packages+=(lintian desktop-file-utils appstream dpkg-dev)
fi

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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what is missing, builds the simulator and its Debian package, and
# checks the package, its desktop entry and its AppStream metadata.
# Prints the package's path on the last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --package
# A build folder of its own, without the tests and benches the package does not hold.
build=$root/build-package
cmake -S "$root" --preset package >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$(ls -t "$build"/package/*.deb | head -n1)

echo "== checks"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$deb" "$stage"
desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$stage"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error "$deb"
echo "$deb"

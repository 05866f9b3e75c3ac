#!/usr/bin/env bash
# Builds the web edition into build-web/site/: the engine compiled to
# WebAssembly, the page's files, the engine's tables as a module the page
# imports, and the same pictures and samples as the desktop program, drawn by
# the native generators. Installs what is missing
# first (Debian packages only).
#   ./tools/web.sh           build the site
#   ./tools/web.sh --serve   build, then serve it on localhost and print the address
#   ./tools/web.sh --test    build, then run the page's tests in headless Chromium
#   ./tools/web.sh --bench   build, then print the web bench's figures
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
case "$mode" in
"" | --serve | --test | --bench) ;;
*)
  echo "usage: $0 [--serve | --test | --bench]" >&2
  exit 2
  ;;
esac

"$root/tools/install-deps.sh" --web
jobs=$(nproc)
out=$root/build-web
site=$out/site

# The nodejs of some Debian machines does not look in Debian's own module
# folder, where emscripten's JavaScript optimiser finds acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

echo "== pictures, samples and the page's tables (native generators)"
# ZAMPO_NATIVE_BUILD names a configured build folder of the desktop program to
# take them from (the test command passes its own); else one of our own.
native=${ZAMPO_NATIVE_BUILD:-$out/native}
if [ -z "${ZAMPO_NATIVE_BUILD:-}" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DZAMPO_TESTS=OFF >/dev/null
fi
cmake --build "$native" --target pictures samples page_tables_js -j"$jobs"

echo "== engine (WebAssembly)"
emcmake cmake -S "$root/web" -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/wasm" -j"$jobs"

echo "== site"
rm -rf "$site.new"
mkdir -p "$site.new/src"
find "$root/web" -maxdepth 1 \( -name '*.html' -o -name '*.css' \) -exec cp {} "$site.new/" \;
cp "$root"/web/src/*.js "$site.new/src/"
cp "$out/wasm/engine_wasm.js" "$out/wasm/engine_wasm.wasm" "$native/web/engine_tables.js" "$site.new/src/"
cp -r "$native/run/pictures" "$native/run/SOUND" "$site.new/"
cp "$root/assets/text/readme.txt" "$root/assets/text/whatsnew.txt" "$site.new/"
rm -rf "$site"
mv "$site.new" "$site"
echo "site: $site"

case "$mode" in
--serve)
  port=${PORT:-8000}
  echo "open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
  ;;
--test)
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
  ZAMPO_SITE=$site node "$root/web/tests/run.mjs"
  ;;
--bench)
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
  ZAMPO_SITE=$site node "$root/bench/web/web_bench.mjs" ${BENCH_SECONDS:+"$BENCH_SECONDS"}
  ;;
esac

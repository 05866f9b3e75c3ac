#!/usr/bin/env bash
# Builds the hall of fame server and starts it on the default SQLite database
# ($XDG_DATA_HOME/zampo/hall.sqlite) with the browser edition's page, building
# the page first when it is not built. Installs what is missing first (Debian
# packages only). Options go to the server, e.g.
#   ./tools/hall.sh --listen 127.0.0.1:8080 --db postgresql://user@host/hall
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" --hall
build=$root/build-hall
# The engine and the server only: no Qt, no tests.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAMPO_ENGINE_ONLY=ON -DZAMPO_TESTS=OFF >/dev/null
cmake --build "$build" --target zampo-hall -j"$(nproc)"
site=$root/build-web/site
if [ ! -f "$site/index.html" ]; then
  echo "== the page is not built: building it (tools/web.sh)"
  "$root/tools/web.sh"
fi
exec "$build/hall/zampo-hall" --site "$site" "$@"

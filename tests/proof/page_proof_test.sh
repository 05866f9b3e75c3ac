#!/usr/bin/env bash
# The page's half of the proof, with the comparison: the web test that plays
# the script in headless Chromium and through this build's desktop driver.
# It needs the built site (./tools/web.sh), named by ZAMPO_SITE; without one
# it is skipped here, and ./tools/web.sh --test runs it with the other web tests.
#   page_proof_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
if [ -z "${ZAMPO_SITE:-}" ] || [ ! -f "$ZAMPO_SITE/index.html" ] || [ ! -d "$source/web/node_modules/puppeteer-core" ]; then
  echo "skipped: ZAMPO_SITE names no built site (./tools/web.sh), or web/node_modules is missing (npm ci)"
  exit 77
fi
ZAMPO_NATIVE_BUILD=$build exec node "$source/web/tests/run.mjs" e2e/proof.test.mjs

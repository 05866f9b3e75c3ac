#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with
# warnings as errors and runs every test; then builds everything again with
# AddressSanitizer, UndefinedBehaviorSanitizer and the library's assertions
# and runs every test there too. Between the two, the Debian package is built
# and checked as tools/package.sh does, the web edition is built and its tests
# run in headless Chromium, and the settings reader, the game records' reader,
# the hall's submission reader and its HTTP layer are fuzzed for a few seconds
# in a clang build of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# With the package's checkers, for the package step below, and the hall of
# fame server's libraries and PostgreSQL, whose tests run with the others.
"$root/tools/install-deps.sh" --package --hall
jobs=$(nproc)

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export XDG_CONFIG_HOME="$runtime/config"
# The records of the games the tests play go there too, not into the home folder.
export XDG_DATA_HOME="$runtime/data"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy

echo "== formatting"
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

echo "== build and test"
cmake -S "$root" --preset checked >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== Debian package: built in its own folder without the tests, and checked"
# The package's build (no tests, no benches) and what lintian refuses in it,
# such as a module linked without libc, show nowhere else.
"$root/tools/package.sh"

echo "== web edition: build and test in headless Chromium"
# The pictures and samples come from the build above.
ZAMPO_NATIVE_BUILD="$root/build" "$root/tools/web.sh" --test

echo "== settings, record, submission and HTTP fuzzing (a few seconds each, clang, its own build folder)"
cmake -S "$root" --preset fuzz >/dev/null
cmake --build "$root/build-fuzz" --target settings_fuzz record_fuzz submission_fuzz http_fuzz -j"$jobs"
ctest --test-dir "$root/build-fuzz" -R '(settings|record|submission|http)_fuzz' --output-on-failure

echo "== sanitizer build and test"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The sanitized program and screen probe run several times slower: the end-to-end waits stretch.
export E2E_TIME_SCALE=4
cmake -S "$root" --preset sanitize >/dev/null
cmake --build "$root/build-sanitize" -j"$jobs"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"

#!/usr/bin/env bash
# The desktop's half of the proof on its own: the script played through the
# program's windows gives the screens the two former drifts must show (CTRL
# held as the window loses the keyboard reaches the device as a release; a
# controller's GAME A and GAME B before the lid is open start nothing), a
# game that ends by its game over, and a record the program's --verify passes.
#   desktop_proof_test.sh DRIVER PROGRAM SCRIPT
set -euo pipefail
driver=$1 program=$2 script=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The page's driver starts from the same time (web/tests/e2e/proof.test.mjs).
"$driver" "$script" "$out" 1797674400000
# The state values of a line (after its event and the window title): game mode, running, lid open, controls, HIT armed, score, misses, place, high scores.
value() { grep -m1 "^$1 " "$out/states.txt" | awk -F' [|]' '{print $3}' | awk -v n="$2" '{print $n}'; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ "$(value '20000 key-down 17' 5)" = 0 ] || fail "CTRL pressed: the HIT face should be down"
[ "$(value '20100 focus-out' 5)" = 1 ] || fail "the focus lost: the device should have had CTRL's release (HitArmed)"
[ "$(value '20400 key-down 17' 5)" = 0 ] || fail "the next CTRL press should strike"
for line in '500 pad-down Start' '700 pad-up Start' '800 pad-down Back' '950 pad-up Back'; do
  [ "$(value "$line" 2)" = 0 ] && [ "$(value "$line" 3)" = 0 ] || fail "$line before the lid: no game, the lid closed"
done
grep -q '^end game-over ' "$out/record.replay" || fail "the game should end by its game over"
score=$(sed -n 's/^end game-over duration [0-9]* score \([0-9]*\)$/\1/p' "$out/record.replay")
[ "${score:-0}" -gt 0 ] || fail "the game should score"
"$program" --verify "$out/record.replay" | tee "$out/verify.txt"
tail -1 "$out/verify.txt" | grep -qx verified || fail "--verify"

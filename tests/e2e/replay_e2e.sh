#!/usr/bin/env bash
# shellcheck disable=SC2046 # the element lists print one query per word
# A recorded game, end to end, on a private X server:
#  - a Game B played with real keys: the dog stays on platform 2 and strikes
#    every quarter second, so that it scores the notes of its own lane while
#    those of the others reach the nests, until the third miss ends the game;
#    the game's record is then in the data folder;
#  - --verify on that record prints the score the screen showed and exits 0,
#    and without a display too;
#  - --replay of it plays for as long as the game lasted and ends on the same
#    screen as the game, its title saying the moment reached and the length;
#    Home, Space, 4 and Right move it, pause it, speed it and bring it to the
#    end on the same screen again; Esc ends the replay.
#
#   replay_e2e.sh <run folder>      (E2E_PROBE: the element_probe program)
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder).
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

screen_script_folders "$1"

make_work_folder
settings_without_sound "$work/config"
export XDG_DATA_HOME=$work/data
records=$XDG_DATA_HOME/Tramonto/ZampoVistalunga/replays

# What the final screens are compared on: every element that stays as the last
# handler left it (the game over blinks the fallen dog and the doze marks only).
compared=()
for lane in 1 2 3 4; do
  for row in 1 2 3 4 5; do compared+=("Im_Nota$lane$row"); done
  compared+=("Im_Cincio${lane}d" "Im_Cincio${lane}u" "Im_Zampo${lane}down" "Im_Zampo${lane}Hdown")
done
compared+=(Im_Miss1 Im_Miss2 Im_Miss3 Im_GameA Im_GameB)
digits=()
for slot in 2 3 4; do for d in 0 1 2 3 4 5 6 7 8 9; do digits+=("Im_NumPos$slot=Im_Num$d"); done; done

# Sets score to the number the digit slots show in the reading of a shot.
score_of() { # shot
  local slot d value=0
  read_states "$1"
  for slot in 2 3 4; do
    for d in 0 1 2 3 4 5 6 7 8 9; do [[ ${states[Im_NumPos$slot=Im_Num$d]} == shown ]] && break; done
    [[ ${states[Im_NumPos$slot=Im_Num$d]} == shown ]] || fail "slot $slot shows no digit: $(tr '\n' ' ' <"$shots/$1.probe")"
    value=$((value * 10 + d))
  done
  score=$((10#$value))
}

# The compared elements as "name state" lines, from the reading of a shot.
screen_of() { # shot
  read_states "$1"
  local name
  for name in "${compared[@]}"; do echo "$name ${states[$name]}"; done
}

# --- a game played with real keys -----------------------------------------------
start_and_play "$run_dir" "$work/config"
open_lid
xdotool windowfocus "$game" 2>/dev/null || true
xdotool mousemove $((wx + 258)) $((wy + 504)) mousedown 1
# The release starts the game only once the press has reached the device.
wait_screen 3 00-held "Game B held does not show its marker, or shows the dog" Im_GameB '!Im_Zampo2down'
started=$EPOCHREALTIME
xdotool mouseup 1
wait_screen 15 01-play "Game B does not begin with the dog on platform 2" Im_Zampo2down Im_GameB
echo "ok: Game B begins"
# Strikes until the third miss; the game is over once its record is written.
game_over() { compgen -G "$records/*-B-*-game-over.replay" >/dev/null; }
strike() {
  xdotool key --window "$game" ctrl
  sleep 0.25
  game_over
}
wait_for 200 "the game did not end with its record written in $records" strike
file=$(compgen -G "$records/*-B-*-game-over.replay")
game_ms=$(((${EPOCHREALTIME/./} - ${started/./}) / 1000))
wait_screen 3 02-over "the game over does not show three misses" Im_Miss3
watch_screen 0 02-over "${compared[@]}" "${digits[@]}" || true
score_of 02-over
screen_of 02-over >"$work/game.screen"
echo "ok: the game ended at $score after about $((game_ms / 1000)) s, its record is $(basename "$file"), $(wc -c <"$file") bytes"
[[ $(basename "$file") == *-B-$score-game-over.replay ]] || fail "the record's name does not say the score $score"
stop_zampo

# --- verify -----------------------------------------------------------------------
verified=0
out=$(env -u DISPLAY "$run_dir/zampo" --verify "$file") || verified=$?
echo "$out" | sed 's/^/  /'
((verified == 0)) || fail "--verify exits $verified on the game's own record"
grep -qx "score $score (the record says $score)" <<<"$out" || fail "--verify does not print the score $score"
grep -q "every tick and draw matched" <<<"$out" || fail "--verify does not say every tick and draw matched"
grep -qx "variant B" <<<"$out" || fail "--verify does not say variant B"
echo "ok: --verify prints the score the screen showed, without a display"

# --- replay -----------------------------------------------------------------------
start_zampo "$run_dir" "$work/config" --replay "$file"
begun=$EPOCHREALTIME
replay_title='^Zampo \(Vistalunga Screen\) Simulator - Replay [0-9]+:[0-9][0-9] / [0-9]+:[0-9][0-9] - [124]x'
game=$(wait_window "$replay_title")
read -r wx wy _ _ < <(geometry "$game")
# The replay's own start: the device with Game B's marker and no dog yet.
wait_screen 5 03-replay "the replay does not show Game B" Im_GameB
wait_for 200 "the replay did not end" grep -q "The replay has ended: score $score" "$work/zampo.log"
replay_ms=$(((${EPOCHREALTIME/./} - ${begun/./}) / 1000))
duration=$(awk '/^end /{print $4}' "$file")
((replay_ms + 1000 >= duration)) || fail "the replay took $replay_ms ms of a game of $duration ms"
echo "ok: the replay took $replay_ms ms, the game $duration ms"
watch_screen 0 04-replayed "${compared[@]}" "${digits[@]}" || true
score_of 04-replayed
screen_of 04-replayed >"$work/replay.screen"
diff "$work/game.screen" "$work/replay.screen" >"$work/screens.diff" ||
  fail "the replay ends on another screen: $(tr '\n' ' ' <"$work/screens.diff")"
echo "ok: the replay ends on the game's final screen, score $score"
total=$(printf '%d:%02d' $((duration / 60000)) $((duration / 1000 % 60)))
title() { xdotool getwindowname "$game" 2>/dev/null; }
title_is() { [[ $(title) =~ $1 ]]; }
wait_for 3 "the ended replay's title: $(title)" title_is " - Replay $total / $total - 1x - Ended\$"
echo "ok: the title says $(title)"

# --- the replay's keys --------------------------------------------------------------
key() { xdotool key --window "$game" "$@"; }
key Home
wait_for 3 "Home does not bring the replay to its start: $(title)" title_is " - Replay 0:0[0-1] / $total - 1x\$"
key space
wait_for 3 "Space does not pause the replay: $(title)" title_is " - Paused\$"
paused_at=$(title)
sleep "$(scaled_seconds 1.5)"
[[ $(title) == "$paused_at" ]] || fail "the paused replay went on: $paused_at, then $(title)"
key 4
wait_for 3 "4 does not speed the replay up: $(title)" title_is " - 4x - Paused\$"
key space
# At 4x, two seconds are eight of the record's.
seconds_reached() { [[ $(title) =~ Replay\ ([0-9]+):([0-9][0-9]) ]] && ((BASH_REMATCH[1] * 60 + 10#${BASH_REMATCH[2]} >= $1)); }
wait_for 4 "the replay at 4x did not reach 0:08 in about two seconds: $(title)" seconds_reached 8
echo "ok: Home, Space and 4 move, pause and speed the replay: $(title)"
key space
for _ in $(seq 0 $((duration / 5000 + 1))); do key Right; done
wait_for 5 "Right does not bring the replay to its end: $(title)" title_is " - Replay $total / $total - 4x - Ended - Paused\$"
(($(grep -c "The replay has ended: score $score" "$work/zampo.log") == 2)) || fail "the replay's second end is not said"
watch_screen 0 05-moved "${compared[@]}" "${digits[@]}" || true
screen_of 05-moved >"$work/moved.screen"
diff "$work/game.screen" "$work/moved.screen" >"$work/screens.diff" ||
  fail "moved to its end, the replay shows another screen: $(tr '\n' ' ' <"$work/screens.diff")"
echo "ok: moved to its end by Right, the replay shows the game's final screen again"
# The window may be gone before the key's release is sent.
xdotool key --window "$game" Escape 2>/dev/null || true
wait_exit 10
((rc == 0)) || fail "the replay ended with $rc after Esc"
echo "ok: Esc ends the replay"

printf 'zampo-replay 1\nvariant B\nprogram x\n' >"$work/cut.replay"
rc=0
env -u DISPLAY "$run_dir/zampo" --replay "$work/cut.replay" 2>"$work/cut.err" || rc=$?
((rc == 2)) && grep -q "line 4: the record ends inside its header" "$work/cut.err" ||
  fail "--replay of a cut record: exit $rc, $(cat "$work/cut.err")"
echo "ok: --replay of a cut record names the line and exits 2 before a window is made"
echo "screenshots in $shots"

#!/usr/bin/env bash
# shellcheck disable=SC2046 # score_reads prints one query per word
# Two programs on one settings file, on a private X server: while a Game B is
# played, another program's game over stores a better high score in the file
# (replaced whole under the settings lock, as the program writes it). The game
# played here ends at a lower score: the file keeps the better one, every other
# byte as it was, and Game B held shows it.
#
#   hiscore_e2e.sh <run folder>      (E2E_PROBE: the element_probe program)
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
settings_file=$work/config/Tramonto/ZampoVistalunga.reg
better=500

# The three score slots showing a number below 1000.
score_reads() { echo "Im_NumPos2=Im_Num$(($1 / 100))" "Im_NumPos3=Im_Num$(($1 / 10 % 10))" "Im_NumPos4=Im_Num$(($1 % 10))"; }

start_and_play "$run_dir" "$work/config"
open_lid
xdotool windowfocus "$game" 2>/dev/null || true
xdotool mousemove $((wx + 258)) $((wy + 504)) mousedown 1
wait_screen 3 01-held "Game B held does not show the high score 0" Im_GameB $(score_reads 0)
xdotool mouseup 1
wait_screen 15 02-play "Game B does not begin with the dog on platform 2" Im_Zampo2down Im_GameB
echo "ok: Game B begins with the high score 0"

# --- another program's game over, while this game runs -----------------------
expected=$(printf '[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"SoundMode"="2"\n"HiScoreB"="%s"' "$better")
printf '%s\n' "$expected" >"$settings_file.other"
flock "$settings_file.lock" mv "$settings_file.other" "$settings_file"
echo "ok: another program stored HiScoreB $better"

# --- this game ends lower --------------------------------------------------------
# The dog stays on platform 2 and strikes every quarter second: it scores the
# notes of its own lane while those of the others reach the nests.
game_over() { compgen -G "$records/*-B-*-game-over.replay" >/dev/null; }
strike() {
  xdotool key --window "$game" ctrl
  sleep 0.25
  game_over
}
wait_for 200 "the game did not end with its record written in $records" strike
record=$(basename "$(compgen -G "$records/*-B-*-game-over.replay")")
score=${record#*-B-}
score=${score%%-*}
echo "ok: the game ended at $score"
# At 0 the game would not beat even the high score the program started with.
((score > 0 && score < better)) || fail "the game ended at $score, not between 0 and $better"

[[ $(cat "$settings_file") == "$expected" ]] ||
  fail "the settings file does not keep HiScoreB $better: $(cat "$settings_file")"
echo "ok: the settings file keeps HiScoreB $better, every other byte as it was"

wait_screen 4 03-over "the fallen dog does not blink after the game is over" --any Im_Zampo0down Im_Zampo5down
xdotool mousemove $((wx + 258)) $((wy + 504)) mousedown 1
wait_screen 3 04-held "Game B held does not show the stored high score $better" Im_GameB $(score_reads "$better")
xdotool mouseup 1
echo "ok: Game B held shows the high score $better"
echo "screenshots in $shots"

#!/usr/bin/env bash
# A Game A played on a real X server (run under xvfb-run), every step read off
# the screen with element_probe:
#  - after the intro the right arrow puts the dog on platform 3, the notes
#    climb, CTRL shows the struck hammer;
#  - the dog chases notes and strikes them in row 4 of its lane for a few
#    points, then waits: a note reaches a nest, its bird wakes, MISS and one
#    mark show; two walks off the left end of the row give the fall, the second
#    mark, the third, and the fallen dog blinks;
#  - holding Game A shows the new high score, also after a restart of the
#    program with the same settings folder.
#
#   play_e2e.sh <run folder>      (E2E_PROBE: the element_probe program)
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder).
set -euo pipefail
# shellcheck disable=SC2046 # score_reads prints one query per word

run_dir=$(cd "$1" && pwd)
pictures=$run_dir/pictures
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.probe "$shots/chase.log"
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
[[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"

work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
trap 'stop_zampo; rm -rf "$work"' EXIT
settings_without_sound "$work/config"
settings_file=$work/config/Tramonto/ZampoVistalunga.reg

launcher_title='^About Zampo - Vistalunga Screen\.\.\.$'
game_title='^Zampo \(Vistalunga Screen\) Simulator$'
wx=0 wy=0

# Starts the program, plays without sound and opens the lid; sets game, wx, wy.
open_device() {
  start_zampo "$run_dir" "$work/config"
  launcher=$(wait_window "$launcher_title")
  game=$(wait_window "$game_title")
  play_until_centred "$launcher" "$game"
  wait_screen 5 closed "the closed device is not drawn" Im_BaseTop
  xdotool mousemove $((wx + 190)) $((wy + 300)) click 1
  wait_screen 5 open "the lid does not open on every segment" '!Im_BaseTop' Im_Zampo2down Im_Miss3
  xdotool windowfocus "$game" 2>/dev/null || true
}

key() { xdotool key --window "$game" "$@"; }

# The three score slots showing a number below 1000.
score_reads() { echo "Im_NumPos2=Im_Num$(($1 / 100))" "Im_NumPos3=Im_Num$(($1 / 10 % 10))" "Im_NumPos4=Im_Num$(($1 % 10))"; }

# The platform the dog stands on as a screenshot's probe read it, 0 when none.
standing_on() {
  local p
  for p in 1 2 3 4; do [[ $(read_state "$1" Im_Zampo${p}down) == shown ]] && echo $p && return; done
  echo 0
}

# Holds Game A and waits for its marker and the high score digits.
expect_hiscore_held() { # name score
  xdotool mousemove $((wx + 219)) $((wy + 504)) mousedown 1
  wait_screen 3 "$1" "Game A held does not show the high score $2" Im_GameA $(score_reads "$2")
  echo "ok: Game A held shows the high score $2"
}

# --- intro, first moves ---------------------------------------------------------
open_device
echo "ok: the lid opens; the game window is at $wx,$wy"
expect_hiscore_held 01-gamea-held 0
xdotool mouseup 1
wait_screen 15 02-play "the dog is not on platform 2 after the intro" Im_Zampo2down Im_GameA $(score_reads 0)
echo "ok: the dog stands on platform 2 after the intro"

key Right
wait_screen 3 03-right "Right does not put the dog on platform 3" Im_Zampo3down '!Im_Zampo2down' '!Im_Zampo2up'
echo "ok: Right puts the dog on platform 3"

cells=()
for lane in 1 2 3 4; do for row in 1 2 3 4; do cells+=("Im_Nota$lane$row"); done; done
shot 04-notes-a
probe 04-notes-a "${cells[@]}" || true
first=$(cut -d' ' -f1,2 "$shots/04-notes-a.probe")
notes_moved() {
  shot 05-notes-b
  probe 05-notes-b "${cells[@]}" || true
  [[ $(cut -d' ' -f1,2 "$shots/05-notes-b.probe") != "$first" ]] && grep -q ' shown ' "$shots/05-notes-b.probe"
}
wait_for 5 "the note cells do not change within 5 s" notes_moved
echo "ok: the note cells change: $(grep -c ' shown ' "$shots/04-notes-a.probe") then $(grep -c ' shown ' "$shots/05-notes-b.probe") notes"

# The struck hammer shows for 150 ms only, and a slow build paints it a while
# after the key: the screen is grabbed in quick succession while CTRL is down,
# and the grabs are read afterwards.
strike_seen() {
  local i p=3
  # On a loaded machine a note may have reached a nest by now, and the dog stands on platform 2 again.
  shot 06-where && probe 06-where Im_Zampo2down && p=2
  xdotool keydown --window "$game" ctrl
  for i in 0 1 2 3 4 5 6 7 8 9; do
    xwd -root -silent -out "$shots/06-hammer-$i.xwd"
    sleep 0.03
  done
  xdotool keyup --window "$game" ctrl
  for i in 0 1 2 3 4 5 6 7 8 9; do
    convert "$shots/06-hammer-$i.xwd" "$shots/06-hammer.png" && rm -f "$shots/06-hammer-$i.xwd"
    probe 06-hammer "Im_Zampo${p}Hdown" "!Im_Zampo${p}Hup" '!Puls_Hit' && return 0
  done
  return 1
}
wait_for 5 "CTRL does not show the struck hammer" strike_seen
echo "ok: CTRL shows the struck hammer and hides the hit button face"

# --- a few points ---------------------------------------------------------------
# Waits for a note rising in the dog's lane, else goes for the nearest note in
# row 4, else in row 3, and strikes it in row 4;
# stops at the wanted score or when a note gets into a nest first.
wanted=3
score=0
chase() {
  shot 07-chase
  probe 07-chase "${cells[@]}" Im_Nota{1,2,3,4}5 Im_Zampo{1,2,3,4}down Im_Miss0 $(score_reads "$score") || true
  [[ $(read_state 07-chase Im_Miss0) == hidden ]] || fail "a miss was counted while the dog was chasing notes"
  for lane in 1 2 3 4; do
    if [[ $(read_state 07-chase Im_Nota${lane}5) == shown ]]; then
      escaped=$lane
      echo "ok: a note in lane $lane reached its nest while the dog was elsewhere; the score stays $score"
      return 0
    fi
  done
  local at lane target=0
  at=$(standing_on 07-chase)
  ((at > 0)) || return 1
  # A note coming up the dog's own lane is worth waiting for.
  grep -q "^Im_Nota${at}[1-4] shown" "$shots/07-chase.probe" && target=$at
  for lane in $at 1 2 3 4; do
    ((target == 0)) || break
    [[ $(read_state 07-chase Im_Nota${lane}4) == shown ]] && target=$lane
  done
  if ((target == 0)); then
    for lane in $at 1 2 3 4; do
      [[ $(read_state 07-chase Im_Nota${lane}3) == shown ]] && target=$lane && break
    done
  fi
  echo "$EPOCHREALTIME on $at, going for $target: $(awk '$2 == "shown" {printf "%s ", $1}' "$shots/07-chase.probe")" >>"$shots/chase.log"
  if ((target == at)) && [[ $(read_state 07-chase Im_Nota${at}4) == shown ]]; then
    key ctrl
    # The note may have climbed into the nest just before the key came.
    struck_or_escaped() {
      shot 08-scored
      probe 08-scored $(score_reads $((score + 1))) "!Im_Nota${at}4" && return 0
      probe 08-scored "Im_Nota${at}5" && escaped=$at
    }
    wait_for 2 "the strike in lane $at neither scored $((score + 1)) nor came too late" struck_or_escaped
    if ((escaped)); then
      echo "ok: the note in lane $at reached the nest before the strike; the score stays $score"
      return 0
    fi
    score=$((score + 1))
    echo "ok: a strike in row 4 of lane $at scores $score"
  elif ((target > 0 && target != at)); then
    local to=$((target > at ? at + 1 : at - 1))
    key "$( ((to > at)) && echo Right || echo Left)"
    # A note may reach a nest while the dog is in the air, which stops the move.
    landed_or_escaped() {
      shot 07-moved
      probe 07-moved "Im_Zampo${to}down" || { probe 07-moved Im_Nota{1,2,3,4}5 || true; grep -q ' shown ' "$shots/07-moved.probe"; }
    }
    wait_for 2 "the move from platform $at to $to did not land" landed_or_escaped
  fi
  ((score >= wanted))
}
escaped=0
wait_for 60 "the dog did not score $wanted points in 60 s" chase
((score > 0)) || fail "a note reached a nest before the dog scored"
cp "$shots/08-scored.png" "$shots/09-scored-$score.png"

# --- misses ---------------------------------------------------------------------
bird_awake() {
  shot 10-bird
  probe 10-bird Im_Cincio{1,2,3,4}u || true
  grep -q ' shown ' "$shots/10-bird.probe"
}
wait_for 25 "no bird wakes while nobody strikes" bird_awake
echo "ok: a note reached a nest: $(awk '$2 == "shown" {print $1}' "$shots/10-bird.probe") awake"
wait_screen 8 11-miss1 "the woken bird does not count a miss" Im_Miss0 Im_Miss1 '!Im_Miss2' $(score_reads "$score")
echo "ok: MISS and one mark"

# Walks from platform 2 off the left end; the fall ends in a miss.
walk_off_left() { # name marks...
  local name=$1
  shift
  wait_screen 3 "$name-on2" "play does not resume with the dog on platform 2" Im_Zampo2down
  key Left
  wait_screen 2 "$name-on1" "Left from platform 2 does not land on platform 1" Im_Zampo1down
  key Left
  wait_screen 2 "$name-fall" "Left from platform 1 does not show the dog beyond the end" Im_Zampo0up '!Im_Zampo1down'
  wait_screen 2 "$name-ground" "the falling dog does not reach the ground" Im_Zampo0down '!Im_Zampo0up'
  wait_screen 4 "$name" "the fall does not count a miss" "$@"
}
walk_off_left 12-miss2 Im_Miss0 Im_Miss1 Im_Miss2 '!Im_Miss3'
echo "ok: the fall off platform 1 gives the second mark"
walk_off_left 13-miss3 Im_Miss0 Im_Miss1 Im_Miss2 Im_Miss3
echo "ok: the third miss shows every mark"
wait_screen 4 14-over-on "the fallen dog does not blink after the game is over" Im_Zampo0down Im_Miss3
wait_screen 2 15-over-off "the fallen dog does not blink off" '!Im_Zampo0down' Im_Miss3
wait_screen 2 16-over-on "the fallen dog does not blink on again" Im_Zampo0down Im_Miss3
echo "ok: the fallen dog blinks"
grep -qx "\"HiScoreA\"=\"$score\"" "$settings_file" || fail "HiScoreA is not $score: $(cat "$settings_file")"
expect_hiscore_held 17-hiscore "$score"
xdotool mouseup 1

# --- the high score after a restart -------------------------------------------
stop_zampo
open_device
expect_hiscore_held 18-hiscore-restart "$score"
xdotool mouseup 1
echo "screenshots in $shots"

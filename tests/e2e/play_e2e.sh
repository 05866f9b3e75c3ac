#!/usr/bin/env bash
# shellcheck disable=SC2046 # score_reads and marks print one query per word
# A Game A played on a private X server, every step read off the screen with
# element_probe, which watches the screen closely enough to catch the pictures
# that show for a fraction of a second:
#  - after the intro the right arrow puts the dog on platform 3, the notes
#    climb, CTRL shows the struck hammer;
#  - the dog chases notes and strikes them in row 4 for a few points; a note
#    that reaches a nest meanwhile wakes its bird and costs a miss, and the
#    chase goes on while nothing is scored; then the dog waits for a note to
#    reach a nest unless one already has, and walks off the left end of the
#    row until the third miss: every miss adds a mark, and the fallen dog
#    blinks;
#  - holding Game A shows the new high score, also after a restart of the
#    program with the same settings folder.
#
#   play_e2e.sh <run folder>      (E2E_PROBE: the element_probe program)
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder).
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

run_dir=$(cd "$1" && pwd)
pictures=$run_dir/pictures
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.probe "$shots/chase.log"
[[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"

make_work_folder
settings_without_sound "$work/config"
settings_file=$work/config/Tramonto/ZampoVistalunga.reg
wx=0 wy=0

# Starts the program, plays without sound and opens the lid; sets game, wx, wy.
open_device() {
  start_and_play "$run_dir" "$work/config"
  open_lid
  xdotool windowfocus "$game" 2>/dev/null || true
}

key() { xdotool key --window "$game" "$@"; }

# The three score slots showing a number below 1000.
score_reads() { echo "Im_NumPos2=Im_Num$(($1 / 100))" "Im_NumPos3=Im_Num$(($1 / 10 % 10))" "Im_NumPos4=Im_Num$(($1 % 10))"; }

# The miss indicator with n marks.
marks() {
  local n=$1 m
  echo Im_Miss0
  for m in 1 2 3; do if ((m <= n)); then echo Im_Miss$m; else echo "!Im_Miss$m"; fi; done
}

# Sets at to the platform the dog stands on as the states of a reading say, 0 when none.
standing_on() {
  local p
  at=0
  for p in 1 2 3 4; do [[ ${states[Im_Zampo${p}down]:-} == shown ]] && at=$p; done
  return 0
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
watch_screen 0 04-notes-a "${cells[@]}" || true
# Any cell turning from what it showed is a change.
changes=()
while read -r cell state _; do
  if [[ $state == shown ]]; then changes+=("!$cell"); else changes+=("$cell"); fi
done <"$shots/04-notes-a.probe"
wait_screen 10 05-notes-b "the note cells do not change" --any "${changes[@]}"
echo "ok: the note cells change: $(grep -c ' shown ' "$shots/04-notes-a.probe") notes shown before"

# The struck hammer shows for 150 ms only: the screen is watched from before
# CTRL goes down. A strike that comes while a miss is being shown does
# nothing, and the dog stands on platform 2 after it; so the platform is read
# first, and a strike that shows nothing is tried again after the key's release.
strike_seen() {
  local at ok=0
  watch_screen 0 06-where Im_Zampo{1,2,3,4}down || true
  read_states 06-where
  standing_on
  ((at > 0)) || return 1
  watch_screen_after 1 06-hammer "xdotool keydown --window $game ctrl" \
    "Im_Zampo${at}Hdown" "!Im_Zampo${at}Hup" '!Puls_Hit' || ok=$?
  xdotool keyup --window "$game" ctrl
  return $ok
}
wait_for 20 "CTRL does not show the struck hammer" strike_seen
echo "ok: CTRL shows the struck hammer and hides the hit button face"
# A note may have been in row 4 of the dog's lane: then the strike scored.
score=0
watch_screen 0 06-score Im_NumPos4=Im_Num1 && score=1

# --- a few points, and the misses of notes that get away ---------------------
# Goes for the note nearest the nests, the nearest lane first, and strikes it
# in row 4; a note that reaches a nest first is a miss, and play resumes on an
# empty field with the dog on platform 2. The chase ends at the wanted score,
# or at a miss once something is scored; escaped tells whether a miss came
# after the last point.
wanted=3
misses=0
escaped=0
dogs=(Im_Zampo{1,2,3,4}down)
birds=(Im_Cincio{1,2,3,4}u)
nests=(Im_Nota{1,2,3,4}5)

# Waits for the miss a woken bird counts, and, while nothing is scored, for
# play to resume.
note_got_away() { # name
  escaped=1
  misses=$((misses + 1))
  wait_screen 10 "$1" "the woken bird does not count miss $misses" $(marks "$misses") $(score_reads "$score")
  echo "ok: a note reached a nest, MISS and $misses marks"
  ((score > 0)) && return
  ((misses < 3)) || fail "three notes reached the nests before the dog scored"
  wait_screen 10 "$1-resumed" "play does not resume with the dog on platform 2" Im_Zampo2down
}

chase() {
  watch_screen 0 07-chase "${cells[@]}" "${nests[@]}" "${birds[@]}" "${dogs[@]}" Im_Miss{1,2,3} \
    $(score_reads "$score") || true
  read_states 07-chase
  # A miss counted before this reading is one that was not seen coming, as
  # when it began during the checks before the chase.
  local name shown=() away=0 marks_shown=0
  for name in "${!states[@]}"; do
    [[ ${states[$name]} == shown ]] || continue
    shown+=("$name")
    [[ $name == Im_Nota?5 || $name == Im_Cincio?u ]] && away=1
    [[ $name == Im_Miss? ]] && marks_shown=$((marks_shown + 1))
  done
  if ((away || marks_shown > misses)); then
    note_got_away "10-miss$((misses + 1))"
    ((score > 0))
    return
  fi
  local at lane row target=0 step
  standing_on
  ((at > 0)) || return 1
  for row in 4 3 2 1; do
    for step in 0 1 -1 2 -2 3 -3; do
      lane=$((at + step))
      ((lane >= 1 && lane <= 4)) || continue
      [[ ${states[Im_Nota$lane$row]} == shown ]] && target=$lane && break 2
    done
  done
  echo "$EPOCHREALTIME on $at, going for $target: ${shown[*]}" >>"$shots/chase.log"
  if ((target == at)) && [[ ${states[Im_Nota${at}4]} == shown ]]; then
    key ctrl
    # The note may have climbed into the nest just before the key came.
    local scored="Im_NumPos4=Im_Num$(((score + 1) % 10))"
    wait_screen 2 08-struck "the strike in lane $at neither scored $((score + 1)) nor came too late" \
      --any "$scored" "${nests[@]}" "${birds[@]}"
    read_states 08-struck
    if [[ ${states[$scored]} == shown ]]; then
      score=$((score + 1))
      escaped=0
      wait_screen 1 08-scored "the strike in lane $at does not show the score $score" $(score_reads "$score")
      echo "ok: a strike in row 4 of lane $at scores $score"
    fi
  elif ((target > 0 && target != at)); then
    local to=$((target > at ? at + 1 : at - 1))
    key "$( ((to > at)) && echo Right || echo Left)"
    # A note may reach a nest while the dog is in the air, which stops the move.
    wait_screen 3 07-moved "the move from platform $at to $to did not land" \
      --any "Im_Zampo${to}down" "${nests[@]}" "${birds[@]}"
  fi
  ((score >= wanted))
}
wait_for 90 "the dog did not score $wanted points in 90 s" chase
cp "$shots/08-scored.png" "$shots/09-scored-$score.png"

# --- misses ---------------------------------------------------------------------
# A chase that ended at the wanted score leaves notes climbing: the next miss
# is the bird of the first that gets away.
if ((!escaped)); then
  wait_screen 25 10-bird "no bird wakes while nobody strikes" --any "${birds[@]}" "${nests[@]}"
  note_got_away "10-miss$((misses + 1))"
fi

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
while ((misses < 3)); do
  misses=$((misses + 1))
  walk_off_left "12-miss$misses" $(marks "$misses")
  echo "ok: the fall off platform 1 gives mark $misses"
done
# The dog lies left of the row after a fall, on either side after the walk of a woken bird's miss.
wait_screen 4 14-over-on "the fallen dog does not blink after the game is over" --any Im_Zampo0down Im_Zampo5down
wait_screen 2 15-over-off "the fallen dog does not blink off" '!Im_Zampo0down' '!Im_Zampo5down' Im_Miss3
wait_screen 2 16-over-on "the fallen dog does not blink on again" --any Im_Zampo0down Im_Zampo5down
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

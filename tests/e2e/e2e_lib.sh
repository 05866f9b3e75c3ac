# shellcheck shell=bash disable=SC2034,SC2154,SC2317 # variables shared with the callers; functions the waits call
# The one library of the end-to-end scripts and of the benches that drive the
# real program; sourced, never run. It holds the private X server, the work
# folder, starting and ending the program, the waits, the windows' geometry,
# the launcher's PLAY and sound list, and reading elements off the screen.
#
# Every wait polls for the state it waits for and fails with a message when
# the state does not come in time; E2E_TIME_SCALE stretches every wait for slow
# builds (the sanitizer build sets 4). Callers set shots (the screenshot
# folder) and, to read elements, E2E_PROBE (the element_probe program),
# pictures and wx wy (the game window's position).

E2E_POLL=${E2E_POLL:-0.05}

launcher_title='^About Zampo - Vistalunga Screen\.\.\.$'
game_title='^Zampo \(Vistalunga Screen\) Simulator$'
# The box that reports a damaged picture, and the one that reports the sound.
picture_error_title='^Zampo - Vistalunga \(Ludoria\) Simulator$'
sound_error_title='^Error$'
# Where PLAY puts the game window at zoom 1 on the 1024 x 768 screen.
centred_x=322 centred_y=94

# Says what failed, keeps a screenshot and the end of the program's output, and ends the script.
# fail_context, when set, names the case that failed.
fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  [[ -n ${shots:-} ]] && import -window root "$shots/failure.png" 2>/dev/null
  if [[ -s ${work:-}/zampo.log ]]; then
    echo "the program's output:" >&2
    tail -n 60 "$work/zampo.log" >&2
  fi
  exit 1
}

# --- the private X server and the work folder ---------------------------------

# Runs the calling script again on an X server of its own of 1024 x 768 (or
# E2E_SCREEN, such as 1280x1024), unless it already runs on one; call it
# first, with the script's arguments.
# The server picks a free display itself, so that runs side by side never
# race for one.
run_on_private_display() {
  [[ -n ${ZAMPO_E2E_DISPLAY:-} ]] && return 0
  local dir display rc=0
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -noreset -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  local server=$!
  # shellcheck disable=SC2064 # the ids are known now
  trap "kill $server 2>/dev/null; rm -rf '$dir'" EXIT
  if ! read -r -t 30 display <"$dir/display"; then
    cat "$dir/xvfb.log" >&2
    echo "FAIL: no private X server" >&2
    exit 1
  fi
  DISPLAY=:$display ZAMPO_E2E_DISPLAY=1 bash "$0" "$@" || rc=$?
  exit "$rc"
}

# Makes a private folder, work, with the run-time folder the program needs in
# it; at exit the program (when one runs) is ended and the folder removed.
make_work_folder() {
  work=$(mktemp -d)
  program=
  trap 'stop_zampo; rm -rf "$work"' EXIT
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
}

# For a script that reads the screen: sets run_dir and pictures from the run
# folder, and shots to an empty folder for its screenshots ($E2E_SHOTS, else a
# temporary one); the screen reader is $E2E_PROBE.
screen_script_folders() { # run-folder
  run_dir=$(cd "$1" && pwd)
  pictures=$run_dir/pictures
  shots=${E2E_SHOTS:-$(mktemp -d)}
  mkdir -p "$shots"
  rm -f "$shots"/*.png "$shots"/*.probe
  [[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"
}

# --- waits ----------------------------------------------------------------------

# Microseconds in a number of seconds such as 2 or 0.25, stretched by E2E_TIME_SCALE.
scaled_us() {
  local whole=${1%.*} fraction=0
  [[ $1 == *.* ]] && fraction=${1#*.}
  fraction=${fraction}000000
  echo $(((10#${whole:-0} * 1000000 + 10#${fraction:0:6}) * ${E2E_TIME_SCALE:-1}))
}

# The same stretched, in seconds.
scaled_seconds() {
  local us
  us=$(scaled_us "$1")
  printf '%d.%06d\n' $((us / 1000000)) $((us % 1000000))
}

# Runs a command until it succeeds, at most seconds long; false when it never did.
poll_until() { # seconds command...
  local end=$((${EPOCHREALTIME/./} + $(scaled_us "$1")))
  shift
  while true; do
    "$@" && return 0
    ((${EPOCHREALTIME/./} < end)) || return 1
    sleep "$E2E_POLL"
  done
}

# Runs a command until it succeeds, at most seconds long; fails with message.
wait_for() { # seconds message command...
  local seconds=$1 message=$2 start=${EPOCHREALTIME/./}
  shift 2
  poll_until "$seconds" "$@" || fail "$message (waited $(((${EPOCHREALTIME/./} - start) / 1000)) ms)"
}

# --- the program ------------------------------------------------------------------

# Starts a command in a folder with a settings folder; its output goes to
# $work/zampo.log (/tmp/zampo.log without a work folder) and program holds its process.
start_program() { # folder settings-folder command [argument...]
  local folder=$1 settings=$2
  shift 2
  (cd "$folder" && XDG_CONFIG_HOME=$settings SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb exec "$@") \
    >"${work:-/tmp}/zampo.log" 2>&1 &
  program=$!
}

# Starts the program from a run folder with a settings folder and options; sets program.
start_zampo() { # run-folder settings-folder [option...]
  local run=$1 settings=$2
  shift 2
  start_program "$run" "$settings" ./zampo "$@"
}

# True once the program has ended (or is a zombie waiting to be reaped).
ended() { ! kill -0 "$program" 2>/dev/null || [[ $(ps -o stat= -p "$program" 2>/dev/null) == Z* ]]; }

# Waits up to seconds (10 when not given) for the program to end by itself; sets rc to its exit code.
wait_exit() { # [seconds]
  wait_for "${1:-10}" "the program did not end" ended
  rc=0
  wait "$program" || rc=$?
  program=
}

# Ends the program started last and waits for it.
stop_zampo() {
  [[ -n ${program:-} ]] || return 0
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

# A settings folder whose stored sound choice is the given one: 0 "Windows MM", 2 "(no sound)".
settings_with_sound() { # folder choice
  mkdir -p "$1/Tramonto"
  printf '[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"SoundMode"="%s"\n' "$2" \
    >"$1/Tramonto/ZampoVistalunga.reg"
}

settings_without_sound() { settings_with_sound "$1" 2; } # folder

# --- windows ------------------------------------------------------------------------

# Prints the id of the first visible window whose title matches a regular expression.
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

# Waits up to seconds (10 when not given) for a visible window whose title
# matches; prints its id. Gives up at once when the program has ended.
wait_window() { # regex [seconds]
  local id=
  window_up() {
    id=$(visible_window "$1")
    [[ -n $id ]] && return 0
    [[ -n ${program:-} ]] && ended && fail "the program ended without showing a window matching \"$1\""
    return 1
  }
  wait_for "${2:-10}" "no window matching \"$1\"" window_up "$1"
  echo "$id"
}

# Answers a message box with Return, and again until it is gone or the program
# has ended. No window manager runs on the test's X server: nothing raises the
# box or gives it the keyboard, and a Return typed while another window has the
# focus is lost, so the box is raised and focused before each Return.
answer_box() { # regex [seconds]
  local title=$1 box
  box=$(wait_window "$title" "${2:-10}")
  box_gone() { [[ -z $(visible_window "$title") ]] || ended; }
  press_return() {
    xdotool windowraise "$box" 2>/dev/null || true
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key Return
    poll_until 1 box_gone
  }
  wait_for "${2:-10}" "the box \"$title\" does not close" press_return
}

# Prints "x y w h" of a window.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# True when a window is at x y.
window_at() { # id x y
  local x y
  read -r x y _ _ < <(geometry "$1")
  [[ "$x $y" == "$2 $3" ]]
}

# Waits up to a second for a window to be at x y; false when it is not.
window_moves_to() { poll_until 1 window_at "$@"; } # id x y

# Waits until a window is at x y; fails when it does not get there.
wait_place() { wait_for 10 "window $1 is at $(geometry "$1" | cut -d' ' -f1,2), not $2 $3" window_at "$@"; } # id x y

# Number of the program's windows that are mapped.
shown_windows() { xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l; }

# True when the program has n windows mapped.
shows_windows() { [[ $(shown_windows) == "$1" ]]; }

# Waits until the program has n windows mapped.
wait_shown() { wait_for 10 "the program shows $(shown_windows) windows, not $1" shows_windows "$1"; }

# --- the launcher -----------------------------------------------------------------
# A click that comes before the launcher takes clicks is lost: each of these
# clicks until the click has acted, waiting long enough between clicks that a
# slow program does not get the same click twice.

# Clicks a point of a window given from its top-left corner.
click_in() { # window x y
  local x y
  read -r x y _ _ < <(geometry "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# Opens the launcher's sound list and picks its first (Home) or last (End) entry.
choose_sound() { # launcher Home|End
  # The list is followed by its own window: the game window, mapped off the
  # screen while the launcher shows, may come up meanwhile on a slow start.
  local launcher=$1 before list=
  new_list() {
    local w
    list=
    for w in $(comm -13 <(sort <<<"$before") <(xdotool search --onlyvisible --pid "$program" 2>/dev/null | sort)); do
      [[ $(xdotool getwindowname "$w" 2>/dev/null) =~ $game_title ]] || list=$w
    done
    [[ -n $list ]]
  }
  open_list() {
    before=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null)
    click_in "$launcher" 187 308
    poll_until 3 new_list
  }
  wait_for 10 "the sound list does not open" open_list
  xdotool key "$2" Return
  list_gone() { ! xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -qx "$list"; }
  wait_for 10 "the sound list does not close" list_gone
}

# True once PLAY has acted: the launcher is gone or a sound error box is up.
play_taken() {
  [[ -n $(visible_window "$sound_error_title") || -z $(visible_window "$launcher_title") ]]
}

# Clicks PLAY until the launcher goes or the sound error box comes.
press_play() { # launcher
  local launcher=$1
  click_play() {
    click_in "$launcher" 134 348
    poll_until 0.5 play_taken
  }
  wait_for 10 "PLAY does not act" click_play
}

# Clicks PLAY until the game window stands where PLAY puts it, at x (the
# centre at zoom 1 when not given); sets wx wy.
play_until_centred() { # launcher game [x]
  local launcher=$1 game=$2 want_x=${3:-$centred_x}
  at_want_x() {
    local x
    read -r x _ _ _ < <(geometry "$game")
    ((x == want_x))
  }
  click_play() {
    click_in "$launcher" 134 348
    poll_until 1 at_want_x
  }
  wait_for 10 "PLAY does not put the game window at x $want_x" click_play
  read -r wx wy _ _ < <(geometry "$game")
}

# Starts the program from a run folder with a settings folder and presses
# PLAY with the sound choice the settings hold; sets game, wx and wy.
start_and_play() { # run-folder settings-folder
  local launcher
  start_zampo "$1" "$2"
  launcher=$(wait_window "$launcher_title")
  game=$(wait_window "$game_title")
  play_until_centred "$launcher" "$game"
}

# --- the screen -----------------------------------------------------------------------

# Screenshot of the whole screen as $shots/name.png.
shot() {
  xwd -root -silent -out "$shots/$1.xwd" && convert "$shots/$1.xwd" "$shots/$1.png" && rm -f "$shots/$1.xwd"
}

# Reads elements off a screenshot (see element_probe); true when every query holds.
probe() { # shot query...
  local name=$1
  shift
  "$E2E_PROBE" "$shots/$name.png" "$pictures" "$wx" "$wy" "$@" >"$shots/$name.probe"
}

# The screen is read by one element_probe --serve for the whole script,
# started at the first reading; it ends with the script.
probe_server=
start_probe_server() {
  [[ -n $probe_server ]] && return 0
  local dir
  dir=$(mktemp -d)
  mkfifo "$dir/requests" "$dir/answers"
  "$E2E_PROBE" --serve "$pictures" <"$dir/requests" >"$dir/answers" &
  probe_server=$!
  exec {probe_requests}>"$dir/requests" {probe_answers}<"$dir/answers"
  rm -rf "$dir"
}

# Asks for a reading of the screen (see element_probe --serve).
request_screen() { # seconds name option-or-query...
  local seconds=$1 name=$2
  shift 2
  start_probe_server
  : >"$shots/$name.probe"
  local IFS=$'\t'
  echo "$(scaled_seconds "$seconds")"$'\t'"$shots/$name.png"$'\t'"$wx"$'\t'"$wy"$'\t'"$*" >&"$probe_requests"
}

# Reads the answer to a reading into $shots/name.probe, up to its end, or up
# to "ready" when asked; the status is the answer's (2 when none came).
read_answer() { # seconds name [ready]
  local wait line code=2
  wait=$(($(scaled_us "$1") / 1000000 + 30))
  while read -r -t "$wait" line <&"$probe_answers"; do
    case $line in
      ready) [[ -n ${3:-} ]] && return 0 ;;
      "end "*) return "${line#end }" ;;
      *) echo "$line" >>"$shots/$2.probe" ;;
    esac
  done
  echo "no answer from the screen reader" >>"$shots/$2.probe"
  return "$code"
}

# Watches the screen for up to seconds, grabbing it every few milliseconds,
# until every query holds (with --any first: one of them); true when they did.
# The grab that decided is kept as name.png, its reading as name.probe; with
# seconds 0 it reads the screen once.
watch_screen() { # seconds name [--any] query...
  request_screen "$@"
  read_answer "$1" "$2"
}

# The same, failing with message when the queries do not hold in time.
wait_screen() { # seconds name message [--any] query...
  local seconds=$1 name=$2 message=$3 start=${EPOCHREALTIME/./}
  shift 3
  watch_screen "$seconds" "$name" "$@" ||
    fail "$message (waited $(((${EPOCHREALTIME/./} - start) / 1000)) ms): $(tr '\n' ' ' <"$shots/$name.probe")"
}

# Like watch_screen, with a command run once the watch has begun: for what
# shows too briefly to be caught after the command. The command is a function
# or a simple command line.
watch_screen_after() { # seconds name command [--any] query...
  local seconds=$1 name=$2 command=$3
  shift 3
  request_screen "$seconds" "$name" --ready "$@"
  read_answer "$seconds" "$name" ready || return
  $command
  read_answer "$seconds" "$name"
}

# Prints "shown" or "hidden" for one element as the last reading of a screenshot found it.
read_state() { # shot element
  local name state _
  while read -r name state _; do [[ $name == "$2" ]] && echo "$state" && return; done <"$shots/$1.probe"
}

# Fills the array states with "shown" or "hidden" for every element the last
# reading of a screenshot asked about.
declare -gA states
read_states() { # shot
  local name state _
  states=()
  while read -r name state _; do states[$name]=$state; done <"$shots/$1.probe"
}

# --- the device -------------------------------------------------------------------------

# Clicks a point of the game window at wx wy, given in the device's pixels at zoom 1.
click_device() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; } # x y

# Opens the lid of the closed device and waits for every segment to show.
open_lid() {
  wait_screen 5 closed "the closed device is not drawn" Im_BaseTop
  click_device 190 300
  wait_screen 5 open "the lid does not open on every segment" '!Im_BaseTop' Im_Zampo2down Im_Miss3
}

# Clicks Time on the open device and waits for the clock.
show_clock() {
  click_device 297 504
  wait_screen 5 clock "Time does not show the clock" Im_TimePP '!Im_Tobo1' '!Im_GameA' '!Im_Miss3'
}

# CPU time (user and system) a process has used, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # pid


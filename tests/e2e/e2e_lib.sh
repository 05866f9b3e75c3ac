# shellcheck shell=bash
# Shell helpers shared by the end-to-end scripts; sourced, never run.
# Every wait polls for the state it waits for and fails with a message when
# the state does not come in time. Callers set shots (the screenshot folder)
# and, to read elements, E2E_PROBE (the element_probe program), pictures and
# wx wy (the game window's position).

E2E_POLL=${E2E_POLL:-0.05}

fail() {
  echo "FAIL: $*" >&2
  [[ -n ${shots:-} ]] && import -window root "$shots/failure.png" 2>/dev/null
  exit 1
}

[[ -n ${DISPLAY:-} ]] || fail "no X display: run under xvfb-run"

# Runs a command until it succeeds, at most seconds long; false when it never did.
# E2E_TIME_SCALE stretches every wait for slow builds (the sanitizer build sets 4).
poll_until() { # seconds command...
  local seconds=$((${1%.*} * ${E2E_TIME_SCALE:-1}))
  shift
  local end=$((${EPOCHREALTIME/./} + ${seconds%.*} * 1000000))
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

# Prints the id of the first visible window whose title matches a regular expression.
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

# Waits up to 10 s for a visible window whose title matches; prints its id.
wait_window() { # regex
  local id=
  window_up() { id=$(visible_window "$1") && [[ -n $id ]]; }
  wait_for 10 "no window matching \"$1\"" window_up "$1"
  echo "$id"
}

# Prints "x y w h" of a window.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Waits up to a second for a window to be at x y; false when it is not.
window_moves_to() { # id x y
  local _
  for _ in $(seq 20); do
    window_at "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Clicks the launcher's PLAY until the game window stands in the middle of the
# screen (a click that comes before the launcher takes clicks is lost); sets wx wy.
play_until_centred() { # launcher game
  click_play() {
    local lx ly
    read -r lx ly _ _ < <(geometry "$1")
    xdotool mousemove $((lx + 134)) $((ly + 348)) click 1
    window_moves_to "$2" 322 94
  }
  wait_for 10 "PLAY does not put the game window in the middle of the screen" click_play "$1" "$2"
  read -r wx wy _ _ < <(geometry "$2")
}

# True when a window is at x y.
window_at() { # id x y
  local x y
  read -r x y _ _ < <(geometry "$1")
  [[ "$x $y" == "$2 $3" ]]
}

# Screenshot of the whole screen as $shots/name.png. xwd grabs in a few
# milliseconds, which short-lived pictures need; the conversion comes after.
shot() {
  xwd -root -silent -out "$shots/$1.xwd" && convert "$shots/$1.xwd" "$shots/$1.png" && rm -f "$shots/$1.xwd"
}

# Reads elements off a screenshot (see element_probe); true when every query holds.
probe() { # shot query...
  local name=$1
  shift
  "$E2E_PROBE" "$shots/$name.png" "$pictures" "$wx" "$wy" "$@" >"$shots/$name.probe"
}

# Takes screenshots until every query holds, up to seconds; the last one is kept as name.
wait_screen() { # seconds name message query...
  local seconds=$1 name=$2 message=$3
  shift 3
  screen_holds() { shot "$name" && probe "$name" "$@"; }
  poll_until "$seconds" screen_holds "$@" || fail "$message: $(tr '\n' ' ' <"$shots/$name.probe")"
}

# Prints "shown" or "hidden" for one element as the last probe of a screenshot read it.
read_state() {
  local name state _
  while read -r name state _; do [[ $name == "$2" ]] && echo "$state" && return; done <"$shots/$1.probe"
}

# Starts the program from a run folder with a settings folder; sets program.
start_zampo() { # run folder, settings folder
  (cd "$1" && XDG_CONFIG_HOME=$2 SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb exec ./zampo) >>"${work:-/tmp}/zampo.log" 2>&1 &
  program=$!
}

# Ends the program started last and waits for it.
stop_zampo() {
  [[ -n ${program:-} ]] || return 0
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

# A settings folder whose stored sound choice is "(no sound)".
settings_without_sound() { # folder
  mkdir -p "$1/Tramonto"
  printf '[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"SoundMode"="2"\n' \
    >"$1/Tramonto/ZampoVistalunga.reg"
}

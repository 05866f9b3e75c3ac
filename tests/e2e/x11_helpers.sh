# Helpers for scripts that drive the program on an X server with xdotool.
# The caller sets pid (the program's process) and shots (a folder for a failure screenshot).

launcher_title='^About Zampo - Vistalunga Screen\.\.\.$'
device_title='^Zampo \(Vistalunga Screen\) Simulator$'

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}

# Prints the id of the visible window whose title matches, waiting up to 10 s.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Prints "x y w h" of a window.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Waits until the window is at x y (the device moves when PLAY is pressed).
wait_place() {
  local x y
  for _ in $(seq 200); do
    read -r x y _ _ < <(geometry "$1")
    [ "$x $y" = "$2 $3" ] && return 0
    sleep 0.05
  done
  fail "window $1 is at $x $y, not $2 $3"
}

# Number of the program's windows that are mapped.
shown_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# Waits until the program has n windows mapped.
wait_shown() {
  for _ in $(seq 200); do
    [ "$(shown_windows)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the program shows $(shown_windows) windows, not $1"
}

# Opens the launcher's sound list and picks its first (Home) or last (End) entry.
choose_sound() {
  local lx ly n
  read -r lx ly _ _ < <(geometry "$1")
  n=$(shown_windows)
  xdotool mousemove $((lx + 139 + 48)) $((ly + 298 + 10)) click 1
  wait_shown $((n + 1))
  xdotool key "$2" Return
  wait_shown "$n"
}

press_play() {
  local lx ly
  read -r lx ly _ _ < <(geometry "$1")
  xdotool mousemove $((lx + 102 + 32)) $((ly + 336 + 12)) click 1
}

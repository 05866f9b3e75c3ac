#!/usr/bin/env bash
# The game window has the device's outline on a real X server (run under
# xvfb-run): over a magenta root window, after PLAY the window's corners
# show magenta and the pointer there is over the root window, while the
# device itself covers its middle, and a quick drag moves the window with the
# pointer; at zoom 1 and at zoom 2.
#
#   outline_e2e.sh <run folder>
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder) for a look.
set -euo pipefail

run_dir=$1
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ -n ${DISPLAY:-} ]] || fail "no X display: run under xvfb-run"
work=$(mktemp -d)
program=
trap '[[ -n $program ]] && kill $program 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config/Tramonto" "$work/runtime"
chmod 700 "$work/runtime"

convert -size 8x8 xc:'#ff00ff' "$work/root.png"
# display sets the root window's background and then reports a failure of its own.
display -window root "$work/root.png" 2>/dev/null || true

window_named() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][().*^$]/\\&/g')\$" 2>/dev/null | head -1) || true
    [[ -n $id ]] && {
      echo "$id"
      return
    }
    sleep 0.1
  done
  fail "no window \"$1\""
}
position() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'; }
# The colour of one pixel of a screenshot as #RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }

check_zoom() { # zoom
  local zoom=$1 w=$((380 * $1)) h=$((580 * $1))
  printf '[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"SoundMode"="2"\n' \
    >"$work/config/Tramonto/ZampoVistalunga.reg"
  (cd "$run_dir" && XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy \
    QT_QPA_PLATFORM=xcb exec ./zampo --zoom "$zoom") >"$work/zampo.log" 2>&1 &
  program=$!
  local launcher game lx ly wx wy
  launcher=$(window_named "About Zampo - Vistalunga Screen...")
  game=$(window_named "Zampo (Vistalunga Screen) Simulator")
  read -r lx ly < <(position "$launcher")
  sleep 0.5
  xdotool mousemove $((lx + 134)) $((ly + 348)) click 1
  for _ in $(seq 50); do
    read -r wx wy < <(position "$game")
    ((wx >= 0)) && break
    sleep 0.1
  done
  # Centred across by the zoomed width; the screen is too low to centre a zoomed window down.
  ((wx == (1024 - w) / 2)) || fail "zoom $zoom: window at x $wx"
  sleep 0.5
  local shot=$shots/outline_zoom$zoom.png
  import -window root "$shot"
  local x y c
  for corner in "0 0" "$((w - 1)) 0" "0 $((h - 1 < 767 - wy ? h - 1 : 767 - wy))" "$((w - 1)) 2"; do
    read -r x y <<<"$corner"
    c=$(pixel "$shot" $((wx + x)) $((wy + y)))
    [[ $c == "#FF00FF" ]] || fail "zoom $zoom: corner $x,$y of the window shows $c, not the root window"
  done
  c=$(pixel "$shot" $((wx + w / 2)) $((wy + 300 * zoom)))
  [[ $c != "#FF00FF" ]] || fail "zoom $zoom: the device's middle shows the root window"
  echo "ok: zoom $zoom, the corners show the root window and the device covers its middle"
  # The pointer over a corner is over the root window, not the game window.
  xdotool mousemove $((wx + 1)) $((wy + 1))
  sleep 0.2
  local under
  under=$(xdotool getmouselocation --shell | awk -F= '/^WINDOW=/{print $2}')
  [[ $under != "$game" ]] || fail "zoom $zoom: the corner belongs to the game window"
  xdotool mousemove $((wx + w / 2)) $((wy + 300 * zoom))
  sleep 0.2
  under=$(xdotool getmouselocation --shell | awk -F= '/^WINDOW=/{print $2}')
  [[ $under == "$game" ]] || fail "zoom $zoom: the device's middle is not the game window ($under)"
  echo "ok: zoom $zoom, a click in a corner goes to what lies below"
  # A quick drag, motions sent without waiting for the window to follow:
  # the window moves by exactly the pointer's displacement.
  read -r wx wy < <(position "$game")
  xdotool mousemove $((wx + 30 * zoom)) $((wy + 200 * zoom)) mousedown 1 \
    mousemove $((wx + 60 * zoom)) $((wy + 220 * zoom)) mousemove $((wx + 70 * zoom)) $((wy + 230 * zoom)) \
    mousemove $((wx + 90 * zoom)) $((wy + 240 * zoom)) mouseup 1
  sleep 0.5
  local nx ny
  read -r nx ny < <(position "$game")
  ((nx == wx + 60 * zoom && ny == wy + 40 * zoom)) ||
    fail "zoom $zoom: a drag of $((60 * zoom)),$((40 * zoom)) moved the window by $((nx - wx)),$((ny - wy))"
  echo "ok: zoom $zoom, a quick drag moves the window with the pointer"
  kill $program 2>/dev/null || true
  wait $program 2>/dev/null || true
  program=
}

check_zoom 1
check_zoom 2
echo "screenshots in $shots"

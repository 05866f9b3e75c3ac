#!/usr/bin/env bash
# The game window has the device's outline, on a private X server: over a
# magenta root window, after PLAY the window's corners show magenta and the
# pointer there is over the root window, while the device itself covers its
# middle, and a quick drag moves the window with the pointer; at zoom 1 and
# at zoom 2, on a screen of 1600 x 1200 where zoom 2 fits.
#
#   outline_e2e.sh <run folder>
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder) for a look.
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
screen_w=1600 screen_h=1200
E2E_SCREEN=${screen_w}x$screen_h run_on_private_display "$@"

run_dir=$1
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
make_work_folder
settings_without_sound "$work/config"

convert -size 8x8 xc:'#ff00ff' "$work/root.png"
# display sets the root window's background and then reports a failure of its own.
display -window root "$work/root.png" 2>/dev/null || true

# The colour of one pixel of a screenshot as #RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }
# The window under the pointer.
window_under_pointer() { xdotool getmouselocation --shell | awk -F= '/^WINDOW=/{print $2}'; }

check_zoom() { # zoom
  local zoom=$1 w=$((380 * $1)) h=$((580 * $1))
  start_zampo "$run_dir" "$work/config" --zoom "$zoom"
  local launcher game
  launcher=$(wait_window "$launcher_title")
  game=$(wait_window "$game_title")
  # Centred across by the zoomed width.
  play_until_centred "$launcher" "$game" $(((screen_w - w) / 2))

  local shot=$shots/outline_zoom$zoom.png
  outline_shows() {
    import -window root "$shot" || return 1
    local x y c
    for corner in "0 0" "$((w - 1)) 0" "0 $((h - 1 < screen_h - 1 - wy ? h - 1 : screen_h - 1 - wy))" "$((w - 1)) 2"; do
      read -r x y <<<"$corner"
      c=$(pixel "$shot" $((wx + x)) $((wy + y)))
      [[ $c == "#FF00FF" ]] || return 1
    done
    c=$(pixel "$shot" $((wx + w / 2)) $((wy + 300 * zoom)))
    [[ $c != "#FF00FF" ]]
  }
  wait_for 5 "zoom $zoom: the corners do not show the root window, or the device's middle does" outline_shows
  echo "ok: zoom $zoom, the corners show the root window and the device covers its middle"

  # The pointer over a corner is over the root window, not the game window.
  xdotool mousemove $((wx + 1)) $((wy + 1))
  wait_for 2 "zoom $zoom: the corner belongs to the game window" eval '[[ $(window_under_pointer) != "$game" ]]'
  xdotool mousemove $((wx + w / 2)) $((wy + 300 * zoom))
  wait_for 2 "zoom $zoom: the device's middle is not the game window" eval '[[ $(window_under_pointer) == "$game" ]]'
  echo "ok: zoom $zoom, a click in a corner goes to what lies below"

  # A quick drag, motions sent without waiting for the window to follow:
  # the window moves by exactly the pointer's displacement.
  xdotool mousemove $((wx + 30 * zoom)) $((wy + 200 * zoom)) mousedown 1 \
    mousemove $((wx + 60 * zoom)) $((wy + 220 * zoom)) mousemove $((wx + 70 * zoom)) $((wy + 230 * zoom)) \
    mousemove $((wx + 90 * zoom)) $((wy + 240 * zoom)) mouseup 1
  local nx ny
  if ! window_moves_to "$game" $((wx + 60 * zoom)) $((wy + 40 * zoom)); then
    read -r nx ny _ _ < <(geometry "$game")
    fail "zoom $zoom: a drag of $((60 * zoom)),$((40 * zoom)) moved the window by $((nx - wx)),$((ny - wy))"
  fi
  echo "ok: zoom $zoom, a quick drag moves the window with the pointer"
  stop_zampo
}

check_zoom 1
check_zoom 2
echo "screenshots in $shots"

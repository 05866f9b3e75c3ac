#!/usr/bin/env bash
# The device on a 1280 x 1024 screen, on a private X server: --zoom 3 does not
# fit, so the window takes the largest zoom that does, says so, keeps the 3
# stored, and PLAY shows the whole device; with --fullscreen PLAY shows the
# device centred on a black screen, and a click on its lid tab still opens it.
#
#   screen_fit_e2e.sh <run folder>
#
# Screenshots are kept in $E2E_SHOTS (default: a temporary folder) for a look.
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
E2E_SCREEN=1280x1024 run_on_private_display "$@"

run_dir=$1
shots=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
make_work_folder
settings_without_sound "$work/config"
settings_file=$work/config/Tramonto/ZampoVistalunga.reg

# The colour of one pixel of a screenshot as #RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }

convert -size 8x8 xc:'#ff00ff' "$work/root.png"
display -window root "$work/root.png" 2>/dev/null || true

# --zoom 3 is 1140 x 1740: only zoom 1 fits 1024 pixels down, centred both ways.
start_zampo "$run_dir" "$work/config" --zoom 3
launcher=$(wait_window "$launcher_title")
game=$(wait_window "$game_title")
play_until_centred "$launcher" "$game" $(((1280 - 380) / 2))
read -r _ _ w h < <(geometry "$game")
[[ "$wx $wy $w $h" == "450 222 380 580" ]] || fail "the game window is at $wx $wy, $w x $h, not 450 222, 380 x 580"
grep -q 'zoom 3 does not fit.*zoom 1 is used' "$work/zampo.log" || fail "nothing said that the zoom was lowered"
grep -qi '"Zoom"="3"' "$settings_file" || fail "the stored zoom is not 3: $(cat "$settings_file")"
echo "ok: --zoom 3 on 1280x1024 takes zoom 1, says so and keeps 3 stored"

# The whole device shows: its middle and a point near its bottom edge are not the root window.
whole_device_shows() {
  import -window root "$shots/fit_zoom3.png" || return 1
  [[ $(pixel "$shots/fit_zoom3.png" $((wx + 190)) $((wy + 300))) != "#FF00FF" &&
    $(pixel "$shots/fit_zoom3.png" $((wx + 190)) $((wy + 570))) != "#FF00FF" ]]
}
wait_for 5 "the device does not show whole" whole_device_shows
echo "ok: the whole device shows"
stop_zampo

# Fullscreen: the window covers the screen, black around the device as large as it fits
# (670 x 1024, sharply scaled), centred.
start_zampo "$run_dir" "$work/config" --fullscreen
launcher=$(wait_window "$launcher_title")
game=$(wait_window "$game_title")
press_play "$launcher"
covers_screen() { [[ $(geometry "$game") == "0 0 1280 1024" ]]; }
wait_for 10 "the game window is at $(geometry "$game"), not over the whole screen" covers_screen
grep -qi '"Fullscreen"="1"' "$settings_file" || fail "fullscreen is not stored: $(cat "$settings_file")"
# The mean brightness (0 to 1) of a part of a screenshot.
mean() { convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:; } # shot WxH+X+Y
black_around_device() {
  local s=$shots/fullscreen.png
  import -window root "$s" || return 1
  # Left of the device, right of it, above and below: all black; the device itself is not.
  for part in 305x1024+0+0 305x1024+975+0; do
    [[ $(mean "$s" "$part") == 0 ]] || return 1
  done
  awk -v m="$(mean "$s" 670x1024+305+0)" 'BEGIN { exit !(m > 0.1) }'
}
wait_for 5 "the screen is not black around the device" black_around_device
echo "ok: --fullscreen shows the device centred on black"

# The lid's OPEN tab (device 152..232, 280..320, on the screen 574..713, 494..565) opens the lid
# at the device's place on the screen.
wx=305 wy=0
lid_open() {
  import -window root "$shots/fullscreen_open.png" || return 1
  ! cmp -s <(convert "$shots/fullscreen.png" -crop 300x150+506+302 +repage rgb:-) \
    <(convert "$shots/fullscreen_open.png" -crop 300x150+506+302 +repage rgb:-)
}
click_device 335 530
wait_for 5 "a click on the lid tab did not change the screen under the lid" lid_open
echo "ok: a click on the lid tab acts in fullscreen"
echo "screenshots in $shots"

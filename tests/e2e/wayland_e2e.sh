#!/usr/bin/env bash
# The program on a Wayland desktop: Debian's weston with XWayland, itself run
# on a private X server through its x11 back end, which takes that server's
# pointer and keyboard as its seat so that xdotool can click and type (the
# headless back end has no seat at all). Where each window lies is read from
# weston's scene graph, and the screen with weston-screenshooter:
#  1. started in the Wayland session with no plugin chosen, the program runs on
#     XWayland: the launcher is centred and the game window is out of sight;
#  2. with the Wayland plugin forced, only the launcher is on the screen until
#     PLAY; PLAY shows the game window, the desktop shows through outside the
#     device's outline; F11 makes it fullscreen with the device centred on
#     black and brings it back as the device alone on the desktop, twice, and
#     presses that reach the program before the compositor has answered the
#     first act as one each; a click opens the lid, Game A starts a game, a drag moves the window through
#     the compositor and Esc ends the program; every window announces the
#     desktop entry's name as its application id;
#  3. with fullscreen stored by the last F11, PLAY shows the device centred on
#     black over the whole output, and F11 shows it as a window on the desktop.
# Exits 77 (skipped) only when weston cannot start at all.
#
#   wayland_e2e.sh <run folder> <application id> <folder for the screenshots>
#   (E2E_PROBE: the element_probe program)
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

run_dir=$(cd "$1" && pwd)
app_id=$2
shots=$3
pictures=$run_dir/pictures
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.probe
[[ -x ${E2E_PROBE:-} ]] || fail "E2E_PROBE does not name the element_probe program"

launcher_title='About Zampo - Vistalunga Screen...'
game_title='Zampo (Vistalunga Screen) Simulator'
desktop='#FF00FF'

work=$(mktemp -d)
program=
weston_pid=
cleanup() {
  if [[ -n $program ]]; then kill -9 "$program" 2>/dev/null || true; fi
  if [[ -n $weston_pid ]]; then kill "$weston_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
mkdir "$work/shooter"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM XDG_SESSION_TYPE WAYLAND_DISPLAY
settings_without_sound "$work/config"

skip() {
  echo "SKIP: $*"
  exit 77
}

# --- weston ---------------------------------------------------------------------
command -v weston >/dev/null || skip "weston is not installed (tools/install-deps.sh installs it)"
# A plain magenta desktop without a panel, and no animation that a screenshot could catch halfway.
cat >"$work/weston.ini" <<EOF
[shell]
background-color=0xffff00ff
background-image=
panel-position=none
animation=none
close-animation=none
startup-animation=none
focus-animation=none
locking=false
EOF
socket=zampo-e2e
weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --socket="$socket" --width=1024 \
  --height=768 --idle-time=0 --debug --xwayland --log="$work/weston.log" >"$work/weston.out" 2>&1 &
weston_pid=$!
weston_up() { [[ -S $XDG_RUNTIME_DIR/$socket ]] && grep -q 'xserver listening on display' "$work/weston.log"; }
if ! poll_until 10 weston_up; then
  kill -0 "$weston_pid" 2>/dev/null || skip "weston does not start: $(tail -n 3 "$work/weston.log" "$work/weston.out")"
  fail "weston runs but offers no XWayland display: $(tail -n 3 "$work/weston.log")"
fi
xwayland=$(grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" | grep -o ':[0-9]*$' | head -n1)

scene() { WAYLAND_DISPLAY=$socket timeout 10 weston-debug scene-graph; }

# Prints "x y w h" of the program's mapped top-level window titled exactly so, nothing when there is none.
view_of() { # title
  scene | awk -v t="top-level window '$1'" -v p="PID $program," \
    'index($0, t) && index($0, p) { found = 1; next }
     found && /position:/ { gsub(/[(),]/, " "); print $2, $3, $5 - $2, $6 - $3; exit }'
}

# Number of top-level windows of the program that the compositor shows.
program_views() { scene | grep -c "(role .*, PID $program, .*top-level window" || true; }

# The x11 back end moves weston's pointer by the X pointer's steps, from where
# it last saw it: pushing it into the top-left corner first puts both at the
# same place. The pointer then waits in the bottom-right corner, out of the way.
weston_pointer_at_corner() { scene | grep -A1 'pointer-cursor' | grep -q 'position: (10[0-9][0-9], 7[5-9][0-9])'; }
sync_pointer() { xdotool mousemove 1023 767 sleep 0.2 mousemove 0 0 sleep 0.2 mousemove 1023 767 sleep 0.2; }
park_pointer() { xdotool mousemove 1023 767; }

# The compositor's whole output as $shots/name.png.
wshot() { # name
  rm -f "$work"/shooter/*.png
  (cd "$work/shooter" && WAYLAND_DISPLAY=$socket timeout 10 weston-screenshooter) >/dev/null 2>&1 || return 1
  mv "$work"/shooter/wayland-screenshot-*.png "$shots/$1.png"
}

# The colour of one pixel of a screenshot as #RRGGBB.
pixel() { convert "$shots/$1.png" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }

# True when a pixel of a screenshot shows the desktop (a frame's shadow may shift it by a step).
desktop_at() { # name x y
  local c
  c=$(pixel "$@")
  ((0x${c:1:2} >= 0xF8 && 0x${c:3:2} <= 0x08 && 0x${c:5:2} >= 0xF8))
}

# Prints "x y w h" of everything on a screenshot that is not the desktop, the pointer's corner left out.
drawn_area() { # name
  convert "$shots/$1.png" -fill "$desktop" -draw 'rectangle 984,728 1023,767' -bordercolor "$desktop" -border 1 \
    -fuzz 3% -trim -format '%X %Y %w %h' info: | awk '{ print $1 - 1, $2 - 1, $3, $4 }'
}

# True when the rectangle x y w h lies within the rectangle x y w h.
inside() { (($1 >= $5 && $2 >= $6 && $1 + $3 <= $5 + $7 && $2 + $4 <= $6 + $8)); }

# Starts the program without sound, with its Wayland requests logged; extra environment as arguments.
start_program() { # log name, NAME=value...
  local log=$work/$1.log
  shift
  (cd "$run_dir" && exec env "$@" WAYLAND_DISPLAY="$socket" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
    WAYLAND_DEBUG=client ./zampo) >"$log" 2>&1 &
  program=$!
}

stop_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

poll_until 5 eval 'sync_pointer; weston_pointer_at_corner' || fail "weston's pointer does not follow the X pointer"

# --- 1. no plugin chosen: XWayland ------------------------------------------------
start_program xwayland DISPLAY="$xwayland"
x_window() { DISPLAY=$xwayland xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
launcher_on_x() { launcher=$(x_window '^About Zampo - Vistalunga Screen\.\.\.$') && [[ -n $launcher ]]; }
wait_for 10 "the launcher is not a window of the XWayland display" launcher_on_x
# X's own place for a window, its client area: "x y w h".
x_geometry() { DISPLAY=$xwayland xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
  /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'; }
# Centred as under any window manager that frames windows: the frame's corner at the
# centring place, the client area inside it by the frame's left edge and title bar.
cx=$(((1024 - 269) / 2)) cy=$(((768 - 369) / 2))
launcher_centred() {
  read -r lx ly lw lh < <(x_geometry "$launcher")
  [[ "$lw $lh" == "269 369" ]] && ((lx >= cx && lx <= cx + 16 && ly >= cy && ly <= cy + 40))
}
wait_for 5 "the launcher's client area is not framed at the centring place $cx,$cy" launcher_centred
launcher_drawn() {
  wshot 1-xwayland || return 1
  [[ $(pixel 1-xwayland $((lx + 2)) $((ly + 2))) == '#000000' && $(pixel 1-xwayland $((lx + 266)) $((ly + 366))) == '#000000' ]]
}
wait_for 10 "the launcher is not drawn at $lx,$ly" launcher_drawn
# The game window waits off the screen; on a slow start it is mapped after the launcher.
game_on_x() { game=$(x_window '^Zampo \(Vistalunga Screen\) Simulator$') && [[ -n $game ]]; }
wait_for 10 "no game window on the XWayland display" game_on_x
read -r gx gy gw _ < <(x_geometry "$game")
((gx + gw <= 0)) || fail "the waiting game window is at $gx,$gy, $gw wide: partly on the screen"
read -r ax ay aw ah < <(drawn_area 1-xwayland)
# The launcher with its frame, title bar and shadow, and nothing else.
inside "$ax" "$ay" "$aw" "$ah" $((lx - 64)) $((ly - 64)) $((269 + 128)) $((369 + 128)) ||
  fail "something besides the launcher is on the screen: $aw x $ah at $ax,$ay"
! grep -q 'xdg_toplevel' "$work/xwayland.log" || fail "the program made Wayland windows"
echo "ok: no plugin chosen, the program runs on XWayland: launcher at $lx,$ly (centring place $cx,$cy)," \
  "game window waiting at $gx,$gy"
stop_program
no_windows() { ! scene | grep -q 'top-level window'; }
wait_for 5 "the first run's windows stay on the screen" no_windows

# --- 2. the Wayland plugin forced -------------------------------------------------
start_program wayland QT_QPA_PLATFORM=wayland DISPLAY="$xwayland"
launcher_mapped() { read -r lx ly lw lh < <(view_of "$launcher_title") && [[ -n ${lh:-} ]]; }
wait_for 10 "no launcher on the Wayland desktop" launcher_mapped
# The client area within the window's own decoration: equal sides and bottom, the title bar above.
border=$(((lw - 269) / 2))
px=$((lx + border)) py=$((ly + lh - border - 369))
launcher_alone() {
  wshot 2-launcher || return 1
  [[ $(pixel 2-launcher $((px + 2)) $((py + 2))) == '#000000' ]] || return 1
  read -r ax ay aw ah < <(drawn_area 2-launcher)
  inside "$ax" "$ay" "$aw" "$ah" "$lx" "$ly" "$lw" "$lh"
}
wait_for 10 "the screen shows more than the launcher, or not the launcher" launcher_alone
[[ $(program_views) == 1 ]] || fail "the program shows $(program_views) windows before PLAY"
echo "ok: Wayland: only the launcher ($lw x $lh at $lx,$ly) is on the screen before PLAY"

game_mapped() { read -r gx gy gw gh < <(view_of "$game_title") && [[ -n ${gh:-} ]]; }
click_play() {
  xdotool mousemove $((px + 134)) $((py + 348)) click 1
  park_pointer
  poll_until 1 game_mapped
}
wait_for 10 "PLAY does not show the game window" click_play
[[ "$gw $gh" == "380 580" ]] || fail "the game window is $gw x $gh"
launcher_gone() { [[ -z $(view_of "$launcher_title") ]]; }
wait_for 5 "the launcher stays after PLAY" launcher_gone
wx=$gx wy=$gy
outline_shows() {
  wshot 3-device || return 1
  local corner
  for corner in "0 0" "379 0" "0 579" "379 579"; do
    read -r x y <<<"$corner"
    ((wx + x < 1024 && wy + y < 768)) || continue
    ((wx + x >= 984 && wy + y >= 728)) && continue # under the pointer
    desktop_at 3-device $((wx + x)) $((wy + y)) || return 1
  done
  probe 3-device Im_BaseTop
}
wait_for 5 "the closed device is not drawn, or its corners hide the desktop" outline_shows
echo "ok: PLAY shows the game window at $wx,$wy; the desktop shows at its corners"

# F11 leaves the place and size to the compositor: fullscreen the window covers
# the output with the device centred on black; windowed again it is the device
# alone, on the desktop, not the device on the compositor's fullscreen black.
# Fullscreen the device is as large as it fits the output: 503 x 768, from x 261.
fx=261 fw=503
fullscreen_shown() { # name
  local max mean
  [[ $(view_of "$game_title") == "0 0 1024 768" ]] || return 1
  wshot "$1" || return 1
  max=$(convert "$shots/$1.png" -fill black -draw "rectangle $fx,0 $((fx + fw - 1)),767" \
    -draw 'rectangle 984,728 1023,767' -colorspace gray -format '%[fx:maxima]' info:)
  [[ $max == 0 ]] || return 1
  mean=$(convert "$shots/$1.png" -crop "${fw}x768+$fx+0" +repage -colorspace gray -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }'
}
windowed_shown() { # name
  local wx wy w h ax ay aw ah corner x y
  read -r wx wy w h < <(view_of "$game_title")
  [[ "${w:-} ${h:-}" == "380 580" ]] || return 1
  wshot "$1" || return 1
  for corner in "0 0" "379 0" "0 579" "379 579"; do
    read -r x y <<<"$corner"
    ((wx + x >= 0 && wy + y >= 0 && wx + x < 1024 && wy + y < 768)) || continue
    ((wx + x >= 984 && wy + y >= 728)) && continue # under the pointer
    desktop_at "$1" $((wx + x)) $((wy + y)) || return 1
  done
  read -r ax ay aw ah < <(drawn_area "$1")
  inside "$ax" "$ay" "$aw" "$ah" "$wx" "$wy" 380 580 && probe "$1" Im_BaseTop
}
# F11 as many times as asked, a tenth of a second apart; with "stopped" the
# program is stopped meanwhile and reads them all at once, each press after
# the first before the compositor has answered the one before.
f11_shows() { # presses name check message [stopped]
  [[ -z ${5:-} ]] || kill -STOP "$program"
  # shellcheck disable=SC2046 # one F11 a press
  xdotool key --delay 100 $(printf 'F11 %.0s' $(seq "$1"))
  [[ -z ${5:-} ]] || kill -CONT "$program"
  park_pointer
  poll_until 5 "$3" "$2" || fail "F11: $4: the window is at $(view_of "$game_title") ($shots/$2.png)"
}
f11_shows 1 f11-fullscreen fullscreen_shown "the device is not centred on black over the whole output"
echo "ok: F11 makes the window fullscreen, the device centred on black"
f11_shows 1 f11-windowed windowed_shown "the device is not back on the desktop as a 380 x 580 window"
read -r wx wy _ _ < <(view_of "$game_title")
echo "ok: F11 again brings the window back: 380 x 580 at $wx,$wy on the desktop"
f11_shows 1 f11-fullscreen-again fullscreen_shown "the third F11 does not make it fullscreen again"
f11_shows 1 f11-windowed-again windowed_shown "the fourth F11 does not bring the window back"
read -r wx wy _ _ < <(view_of "$game_title")
echo "ok: a third F11 makes it fullscreen again, a fourth brings it back at $wx,$wy"
f11_shows 2 f11-twice windowed_shown "two presses read at once do not leave the window as it was" stopped
f11_shows 3 f11-thrice fullscreen_shown "three presses read at once do not make the window fullscreen" stopped
f11_shows 2 f11-twice-fullscreen fullscreen_shown "two presses read at once leave fullscreen" stopped
f11_shows 1 f11-back windowed_shown "F11 after presses read at once does not bring the window back"
read -r wx wy _ _ < <(view_of "$game_title")
echo "ok: presses read at once act as one each: two change nothing, three switch; back at $wx,$wy"

wait_screen_w() { # seconds name message query...
  local seconds=$1 name=$2 message=$3
  shift 3
  screen_holds() { wshot "$name" && probe "$name" "$@"; }
  poll_until "$seconds" screen_holds "$@" || fail "$message: $(tr '\n' ' ' <"$shots/$name.probe")"
}
xdotool mousemove $((wx + 190)) $((wy + 300)) click 1
park_pointer
wait_screen_w 5 4-open "a click does not open the lid on every segment" '!Im_BaseTop' Im_Zampo2down Im_Miss3
echo "ok: a click opens the lid"
xdotool mousemove $((wx + 219)) $((wy + 504)) click 1
park_pointer
wait_screen_w 15 5-game "Game A does not start a game" Im_GameA '!Im_GameB' Im_Zampo2down '!Im_Zampo1down' '!Im_Miss3'
xdotool key Right
wait_screen_w 5 6-right "Right does not move the dog" Im_Zampo3down '!Im_Zampo2down'
echo "ok: Game A starts a game, and the arrow keys reach it"

# A drag on the device is handed to the compositor, which moves the window with the pointer.
xdotool mousemove $((wx + 30)) $((wy + 200)) mousedown 1 sleep 0.1 mousemove $((wx + 60)) $((wy + 220)) sleep 0.1 \
  mousemove $((wx + 90)) $((wy + 240)) sleep 0.1 mouseup 1
park_pointer
moved() { [[ $(view_of "$game_title") == "$((wx + 60)) $((wy + 40)) 380 580" ]]; }
wait_for 3 "a drag of 60,40 leaves the window at $(view_of "$game_title")" moved
grep -q 'xdg_toplevel@[0-9]*\.move(' "$work/wayland.log" || fail "the drag did not ask the compositor to move"
echo "ok: a drag moves the window by the pointer's path through the compositor"

# The launcher and the game window each announce it, and nothing else is announced.
mapfile -t ids < <(grep -o 'set_app_id("[^"]*")' "$work/wayland.log" | sort -u)
named=$(grep -c 'set_app_id(' "$work/wayland.log")
[[ ${#ids[@]} == 1 && ${ids[0]} == "set_app_id(\"$app_id\")" && $named -ge 2 ]] ||
  fail "application ids announced: ${ids[*]:-none} ($named requests)"
scene | grep -q "top-level window '$game_title' of $app_id," || fail "the compositor does not see $app_id"
echo "ok: the windows announce the application id $app_id ($named requests)"

xdotool key Escape
ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 5 "Esc does not end the program" ended
rc=0
wait "$program" || rc=$?
program=
if [[ $rc != 0 ]]; then
  grep -v '^\[ *[0-9.]*\] ' "$work/wayland.log" | tail -n 300 >&2 # what the program said, its Wayland requests left out
  fail "exit code $rc after Esc"
fi
echo "ok: Esc ends the program with 0"

# --- 3. fullscreen kept from the last run, the Wayland plugin forced ----------------
wait_for 5 "the second run's windows stay on the screen" no_windows
settings=$work/config/Tramonto/ZampoVistalunga.reg
grep -q '"Fullscreen"="0"' "$settings" || fail "F11 did not store the window's state: $(cat "$settings")"
sed -i 's/"Fullscreen"="0"/"Fullscreen"="1"/' "$settings"
start_program fullscreen QT_QPA_PLATFORM=wayland DISPLAY="$xwayland"
wait_for 10 "no launcher on the Wayland desktop" launcher_mapped
border=$(((lw - 269) / 2))
px=$((lx + border)) py=$((ly + lh - border - 369))
play_fullscreen() {
  xdotool mousemove $((px + 134)) $((py + 348)) click 1
  park_pointer
  poll_until 1 fullscreen_shown 7-play-fullscreen
}
wait_for 10 "PLAY does not show the device centred on black over the whole output" play_fullscreen
f11_shows 1 7-windowed windowed_shown "F11 after a fullscreen PLAY does not show the device alone on the desktop"
read -r wx wy _ _ < <(view_of "$game_title")
echo "ok: stored fullscreen, PLAY shows the device centred on black; F11 shows it as a window at $wx,$wy"
stop_program
echo "screenshots in $shots"

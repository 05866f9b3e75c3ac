#!/usr/bin/env bash
# Installs the program into a staging folder and plays it from there:
#  1. `cmake --install` with DESTDIR lays out the starter, the run-time folder
#     with the sound and controller modules, the desktop entry (its working folder the run-time folder) and the icons;
#  2. the installed starter, started from an unrelated working folder, shows the
#     launcher; "Windows MM" on SDL's dummy driver loads the samples from the
#     installed SOUND folder, and the game window comes up at the centre with
#     no error box; on a system without input devices the installed controller
#     module, and SDL's controller layer with it, stays unloaded.
# Usage: install_e2e.sh <build folder> <folder for the screenshots>
set -euo pipefail

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
run_on_private_display "$@"

build=$(cd "$1" && pwd)
shots=$2
mkdir -p "$shots"
make_work_folder

# --- 1. the staged layout ------------------------------------------------------
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
run_dir=/usr/lib/games/zampo-vistalunga
for f in games/zampo-vistalunga lib/games/zampo-vistalunga/zampo; do
  [ -x "$stage/usr/$f" ] || fail "/usr/$f is not an installed program"
done
for f in "$run_dir/readme.txt" "$run_dir/whatsnew.txt" "$run_dir/libzampo_sound.so" "$run_dir/libzampo_pad.so" "$run_dir/SOUND/Chance.wav" "$run_dir/pictures/Im_Base.jpg" \
  /usr/share/icons/hicolor/48x48/apps/example.tramonto.ZampoVistalunga.png \
  /usr/share/icons/hicolor/256x256/apps/example.tramonto.ZampoVistalunga.png \
  /usr/share/metainfo/example.tramonto.ZampoVistalunga.metainfo.xml; do
  [ -s "$stage$f" ] || fail "$f is missing"
done
desktop=$stage/usr/share/applications/example.tramonto.ZampoVistalunga.desktop
grep -qx "Path=$run_dir" "$desktop" || fail "the desktop entry's working folder is not $run_dir"
grep -qx "Exec=/usr/games/zampo-vistalunga" "$desktop" || fail "the desktop entry does not start the starter by its full path"
echo "layout: starter, run-time folder, desktop entry with Path=$run_dir, icons, metainfo"

# --- 2. the starter from another folder ----------------------------------------
# PLAY puts the game window in the middle only once the sound has started; a
# failure to start it shows the sound error box instead.
mkdir "$work/elsewhere"
start_program "$work/elsewhere" "$work/config" "$stage/usr/games/zampo-vistalunga"
launcher=$(wait_window "$launcher_title")
choose_sound "$launcher" Home
press_play "$launcher"
device=$(wait_window "$game_title")
wait_place "$device" "$centred_x" "$centred_y"
[ -z "$(visible_window "$sound_error_title")" ] || fail "an error box appeared"
ended && fail "the program ended"
# Where the system has no input device at all (a container, a headless server), none is a controller.
if [ -z "$(ls -A /sys/class/input 2>/dev/null)" ]; then
  ! grep -q "libzampo_pad.so" "/proc/$program/maps" || fail "the controller module is loaded without a controller"
fi
import -window root "$shots/installed-device.png"
grep -qx '"SoundMode"="0"' "$work/config/Tramonto/ZampoVistalunga.reg" || fail "the sound choice was not stored"
echo "started from $work/elsewhere: samples loaded, game window at $centred_x $centred_y, no error box"

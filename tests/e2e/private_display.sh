# The set-up shared by the scripts that start the real program on an X server
# of their own. Source it before anything else of the script runs.

# Runs the calling script again on a private X server of 1024 x 768, unless it
# already runs on one.
run_on_private_display() {
  [ -n "${ZAMPO_E2E_DISPLAY:-}" ] && return 0
  exec env ZAMPO_E2E_DISPLAY=1 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' "$0" "$@"
}

# Makes a private folder, work, with the run-time folder the program needs in
# it; at exit the program (pid, when set) is killed and the folder removed.
make_work_folder() {
  work=$(mktemp -d)
  pid=
  trap 'if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
}

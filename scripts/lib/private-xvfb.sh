# Sourced by the measuring scripts: a private X server for one measurement,
# and the clean-up of what the script started.
#
# start_private_xvfb WIDTHxHEIGHT makes WORK (a private folder, also the
# runtime folder, so no lock or socket meets a running copy), starts Xvfb on
# a free display and exports DISPLAY. The script puts what it starts in
# PROGRAM_PID; at exit that is ended first (it closes in order on SIGTERM),
# then the X server, and WORK is removed. wait_for_program_window sets WINDOW
# to the started program's window once it is on the screen.

WORK=""
XVFB_PID=""
PROGRAM_PID=""

private_xvfb_cleanup() {
  if [ -n "$PROGRAM_PID" ]; then
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  [ -n "$WORK" ] && rm -rf "$WORK"
}

start_private_xvfb() {
  WORK="$(mktemp -d)"
  trap private_xvfb_cleanup EXIT
  # Xvfb picks a free display and writes its number to fd 3 when ready.
  exec 3> "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 1 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$WORK/display")"
  export XDG_RUNTIME_DIR="$WORK"
  chmod 700 "$WORK"
}

wait_for_program_window() {
  WINDOW=""
  for _ in $(seq 1 500); do
    WINDOW=$(xdotool search --pid "$PROGRAM_PID" 2>/dev/null | head -n1 || true)
    if [ -n "$WINDOW" ] && xwininfo -id "$WINDOW" 2>/dev/null | grep -q IsViewable; then return 0; fi
    WINDOW=""
    sleep 0.02
  done
  echo "the program showed no window" >&2
  exit 1
}

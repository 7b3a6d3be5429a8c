#!/usr/bin/env bash
# Measures how much processor time the program's main loop takes while it
# idles on a real X server (a private Xvfb, 1280x1024): once as the active
# application (the loop's 10 ms sleep turn) and once inactive (it waits for
# messages). Prints both as a share of one core over the measured period.
#
# Usage: scripts/measure-idle.sh [seconds] [program]
#   seconds: length of each measurement (default 10)
#   program: what to measure (default: the probe program of the desktop
#            tests, which runs the same main loop over the same library and
#            sdl backend); another program is started in build/run.
# Needs a build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PLUMWIK_BUILD:-$ROOT/build}"
SECONDS_TO_MEASURE="${1:-10}"
PROGRAM="${2:-$BUILD/tests/desktop/desktop_probe}"

[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

source "$ROOT/scripts/lib/private-xvfb.sh"
start_private_xvfb 1280x1024

if [ "$(basename "$PROGRAM")" = desktop_probe ]; then
  "$PROGRAM" --log "$WORK/probe.log" >/dev/null 2>&1 &
else
  (cd "$BUILD/run" && exec "$PROGRAM") >/dev/null 2>&1 &
fi
PROGRAM_PID=$!

wait_for_program_window

wait_for_focus() {   # yes: the program's window has the keyboard; no: it has not
  for _ in $(seq 1 500); do
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null || true)
    if [ "$1" = yes ] && [ "$focus" = "$WINDOW" ]; then return 0; fi
    if [ "$1" = no ] && [ "$focus" != "$WINDOW" ]; then return 0; fi
    sleep 0.02
  done
  echo "the focus did not change as expected" >&2
  exit 1
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"; }

measure() {
  local before after
  before=$(cpu_ticks)
  sleep "$SECONDS_TO_MEASURE"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$SECONDS_TO_MEASURE" \
    'BEGIN { printf "%.2f%% of one core (%.2f s of processor time in %d s)\n", 100 * t / hz / s, t / hz, s }'
}

wait_for_focus yes
sleep 2   # let start-up work settle
printf 'active, idle (10 ms sleep turn):    '
measure

# The focus goes to the root window: the program is no longer active.
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/{print $4}')"
wait_for_focus no
sleep 1
printf 'inactive (waiting for messages):    '
measure

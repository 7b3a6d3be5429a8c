#!/usr/bin/env bash
# Measures how much processor time a drag takes on a monitor without a
# graphics card: a private Xvfb of 3840x2160 (by default), a sticker pressed
# and carried round a circle on the page for some seconds with the pointer
# moving every few milliseconds, and the program's processor time over that
# period read from /proc. Prints it as a share of one core, with the X
# server's share beside it.
#
# Usage: scripts/measure-drag.sh [seconds] [program] [WIDTHxHEIGHT]
#   seconds: length of the drag (default 5)
#   program: what to measure (default: the drag probe of the desktop tests,
#            a page of stickers composed by the page view over the same
#            library, main loop and sdl backend); "plumwik" measures the
#            program of the build (in a fresh folder with the build's
#            pictures), which is first taken to its main screen and given a
#            sticker on the page. DRAG_SHOT=file.png keeps a screenshot of
#            the page just before the drag, and FILE-end.png one at its end.
# Needs a build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PLUMWIK_BUILD:-$ROOT/build}"
SECONDS_TO_DRAG="${1:-5}"
PROGRAM="${2:-$BUILD/tests/desktop/desktop_drag_probe}"
MONITOR="${3:-3840x2160}"
MONITOR_WIDTH="${MONITOR%x*}"
MONITOR_HEIGHT="${MONITOR#*x}"
[ "$PROGRAM" = plumwik ] && PROGRAM="$BUILD/src/main/plumwik"

[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build first" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

source "$ROOT/scripts/lib/private-xvfb.sh"
start_private_xvfb "${MONITOR_WIDTH}x${MONITOR_HEIGHT}"

IS_PROBE=no
[ "$(basename "$PROGRAM")" = desktop_drag_probe ] && IS_PROBE=yes
if [ "$IS_PROBE" = yes ]; then
  "$PROGRAM" --log "$WORK/probe.log" >/dev/null 2>&1 &
else
  # A fresh folder of its own, the pictures and the song linked in: the
  # program's page and options files of this run stay out of the build.
  mkdir "$WORK/run"
  for item in "$BUILD"/run/*; do
    case "$(basename "$item")" in save3|options3.dta|log.txt) ;; *) ln -s "$item" "$WORK/run/" ;; esac
  done
  (cd "$WORK/run" && exec "$PROGRAM") >/dev/null 2>&1 &
fi
PROGRAM_PID=$!

wait_for_program_window
for _ in $(seq 1 500); do
  [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$WINDOW" ] && break
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
  sleep 0.02
done

# The window pixel at the middle of screen pixel (x, y) of the 1024x768
# screen, letterboxed into the monitor as the backend does.
window_pixel() {
  awk -v sx="$1" -v sy="$2" -v W="$MONITOR_WIDTH" -v H="$MONITOR_HEIGHT" 'BEGIN {
    if (W * 768 <= H * 1024) { w = W; h = int(W * 768 / 1024) } else { h = H; w = int(H * 1024 / 768) }
    bx = int((W - w) / 2); by = int((H - h) / 2)
    printf "%d %d\n", bx + int((sx + 0.5) * w / 1024), by + int((sy + 0.5) * h / 768) }'
}

click_screen() {   # click at screen pixel (x, y), then give the program a moment
  # shellcheck disable=SC2046
  xdotool mousemove $(window_pixel "$1" "$2") click 1
  sleep "${3:-0.5}"
}

# Where the drag starts, in screen pixels: the middle of a sticker.
if [ "$IS_PROBE" = yes ]; then
  for _ in $(seq 1 500); do grep -qx ready "$WORK/probe.log" 2>/dev/null && break; sleep 0.02; done
  # The probe's top sticker lies at page (380, 250); the page at (90, 90).
  START_X=518
  START_Y=388
else
  # The title screen: Enter starts. Then the first sticker button (its
  # first use brings a hint, answered with Return), a click on the page to
  # stick the sticker there (the move hint after it, answered too).
  sleep 1
  xdotool key Return
  sleep 1.5
  click_screen 44 138 1
  xdotool key Return
  sleep 0.5
  # shellcheck disable=SC2046
  xdotool mousemove $(window_pixel 300 300)
  sleep 0.2
  click_screen 518 388 1
  xdotool key Return
  sleep 0.5
  START_X=518
  START_Y=388
  [ -n "${DRAG_SHOT:-}" ] && import -window root "$DRAG_SHOT"
fi
sleep 1   # let start-up work settle

# The pointer goes round a circle of 150 screen pixels through the starting
# point, a move every few milliseconds, in batches of 100 moves (one xdotool
# each) until the period is over.
STEP_SECONDS=0.006
awk -v cx="$START_X" -v cy="$START_Y" -v d="$STEP_SECONDS" -v W="$MONITOR_WIDTH" -v H="$MONITOR_HEIGHT" 'BEGIN {
  if (W * 768 <= H * 1024) { w = W; h = int(W * 768 / 1024) } else { h = H; w = int(H * 1024 / 768) }
  bx = int((W - w) / 2); by = int((H - h) / 2)
  for (i = 1; i <= 240; i++) {
    a = i * 6.2831853 / 240
    sx = cx - 150 + 150 * cos(a); sy = cy + 150 * sin(a)
    printf "mousemove %d %d sleep %s%s", bx + int((sx + 0.5) * w / 1024), by + int((sy + 0.5) * h / 768), d, (i % 100 ? " " : "\n")
  }
  printf "\n" }' > "$WORK/moves"

# shellcheck disable=SC2046
xdotool mousemove $(window_pixel "$START_X" "$START_Y")
sleep 0.3
xdotool mousedown 1
sleep 0.3

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
program_before=$(cpu_ticks "$PROGRAM_PID")
server_before=$(cpu_ticks "$XVFB_PID")
start=$(date +%s.%N)
MOVES=0
time_left() { awk -v s0="$start" -v now="$(date +%s.%N)" -v s="$SECONDS_TO_DRAG" 'BEGIN { exit !(now - s0 < s) }'; }
while time_left; do
  while read -r batch && time_left; do
    [ -n "$batch" ] || continue
    # shellcheck disable=SC2086
    xdotool $batch
    MOVES=$((MOVES + $(wc -w <<< "$batch") / 5))
  done < "$WORK/moves"
done
end=$(date +%s.%N)
program_after=$(cpu_ticks "$PROGRAM_PID")
server_after=$(cpu_ticks "$XVFB_PID")
[ -n "${DRAG_SHOT:-}" ] && import -window root "${DRAG_SHOT%.png}-end.png"
xdotool mouseup 1
sleep 0.3

kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "the program ended during the drag" >&2; exit 1; }
if [ "$IS_PROBE" = yes ]; then
  grep -q '^grab' "$WORK/probe.log" || { echo "the probe picked up no sticker" >&2; exit 1; }
  grep '^drop' "$WORK/probe.log" | tail -n1 | sed 's/^/sticker /'   # where the drag left it
fi
awk -v p=$((program_after - program_before)) -v x=$((server_after - server_before)) -v hz="$(getconf CLK_TCK)" \
    -v s0="$start" -v s1="$end" -v n="$MOVES" -v name="$(basename "$PROGRAM")" -v mon="$MONITOR" 'BEGIN {
  t = s1 - s0
  printf "drag of %d moves over %.2f s on a %s Xvfb (%.0f moves a second)\n", n, t, mon, n / t
  printf "%-20s %6.2f%% of one core (%.2f s of processor time)\n", name ":", 100 * p / hz / t, p / hz
  printf "%-20s %6.2f%% of one core\n", "X server:", 100 * x / hz / t
  printf "target: the program under 35%% of one core\n" }'

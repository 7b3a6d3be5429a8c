#!/usr/bin/env bash
# Measures what the program costs a battery in four states, on a private X
# server (1024x768) with SDL's disk sound driver at real-time pace: wake-ups a
# second (the voluntary and involuntary context switches of all its threads,
# from /proc) and its share of one core, one line per state beside the
# targets:
#   title           the title screen, the song playing
#   page, song      the first page, the song playing
#   page, no music  the first page, no song to play (its file is absent)
#   inactive        another window has the focus
#
# Usage: scripts/measure-power.sh [seconds]   (default 5 per state; needs a build)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PLUMWIK_BUILD:-$ROOT/build}"
SECONDS_TO_MEASURE="${1:-5}"
PROGRAM="$BUILD/src/main/plumwik"

[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

source "$ROOT/scripts/lib/private-xvfb.sh"
start_private_xvfb 1024x768

# Context switches of every thread of the program, one "tid count" line each.
switches() {
  local task
  for task in /proc/"$PROGRAM_PID"/task/*; do
    awk -v t="${task##*/}" '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print t, n}' "$task/status" 2>/dev/null || true
  done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"; }

# measure NAME TARGET_WAKEUPS TARGET_CORE: one line. A thread that starts
# during the measurement counts with all its switches; one that ends is
# counted up to the last look before it ended (not at all).
measure() {
  local before after t0 t1
  before=$(switches)
  t0=$(cpu_ticks)
  sleep "$SECONDS_TO_MEASURE"
  after=$(switches)
  t1=$(cpu_ticks)
  awk -v name="$1" -v wt="$2" -v ct="$3" -v s="$SECONDS_TO_MEASURE" -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" \
    'NR == FNR {b[$1] = $2; next} {sum += $2 - ($1 in b ? b[$1] : 0)}
     END {printf "%-16s %7.1f wake-ups/s (target %s)   %5.2f%% of a core (target %s)\n",
                 name, sum / s, wt, 100 * t / hz / s, ct}' <(echo "$before") <(echo "$after")
}

start_program() {   # start_program FOLDER
  (cd "$1" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" exec "$PROGRAM") >/dev/null 2>&1 &
  PROGRAM_PID=$!
  wait_for_program_window
  sleep 3   # start-up, the soundfont, the sound output's opening, the first notes
}

stop_program() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=""
}

# Folders of their own with the data (and the song), so no page of build/run changes.
for folder in song quiet; do
  mkdir "$WORK/$folder"
  ln -s "$BUILD/run/data3" "$WORK/$folder/data3"
done
cp "$BUILD/run/Plumwik3.mid" "$WORK/song/"

echo "The program on a 1024x768 X server, ${SECONDS_TO_MEASURE} s a state:"
start_program "$WORK/song"
measure "title" "100" "1.5%"
xdotool key --window "$WINDOW" Return
sleep 1
measure "page, song" "100" "1.5%"
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/{print $4}')"
sleep 1
measure "inactive" "0" "-"
stop_program

start_program "$WORK/quiet"
xdotool key --window "$WINDOW" Return
sleep 1
measure "page, no music" "5" "-"
stop_program

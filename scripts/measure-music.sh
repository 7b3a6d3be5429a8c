#!/usr/bin/env bash
# Measures the program while its song plays on a real X server (a private
# Xvfb): its resident memory with the synthesizer and the soundfont loaded,
# and its processor share, over the given seconds. The sound goes to SDL's
# disk driver (into a file that is thrown away), as on a machine without
# sound hardware it would go to the silent driver.
#
# Usage: scripts/measure-music.sh [seconds]   (default 20; needs a build)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PLUMWIK_BUILD:-$ROOT/build}"
SECONDS_TO_MEASURE="${1:-20}"
PROGRAM="$BUILD/src/main/plumwik"

[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

source "$ROOT/scripts/lib/private-xvfb.sh"
start_private_xvfb 1024x768

# A folder of its own with the data and the song, so no page of build/run changes.
mkdir "$WORK/run"
ln -s "$BUILD/run/data3" "$WORK/run/data3"
cp "$BUILD/run/Plumwik3.mid" "$WORK/run/"
(cd "$WORK/run" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" exec "$PROGRAM") >/dev/null 2>&1 &
PROGRAM_PID=$!

sleep 3   # start-up, the soundfont, the opening and the first notes
ticks() { awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"; }
before=$(ticks)
sleep "$SECONDS_TO_MEASURE"
after=$(ticks)
if [ -n "${MEASURE_SMAPS:-}" ]; then
  awk '/^[0-9a-f]+-/ {name = $6 == "" ? "[anonymous]" : $6} /^Rss:/ {rss[name] += $2} END {for (n in rss) print rss[n], n}' \
    "/proc/$PROGRAM_PID/smaps" | sort -rn | head -12
fi
hz=$(getconf CLK_TCK)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$PROGRAM_PID/status")
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status")
audio=$(stat -c %s "$WORK/audio.raw" 2>/dev/null || echo 0)
echo "The program with its song playing, ${SECONDS_TO_MEASURE} s measured:"
awk -v r="$rss" -v p="$peak" 'BEGIN { printf "  resident memory: %.1f MB (peak %.1f MB)\n", r / 1024, p / 1024 }'
awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_TO_MEASURE" \
  'BEGIN { printf "  processor: %.1f %% of one core (the whole program: picture, music, sound)\n", 100 * t / hz / s }'
awk -v b="$audio" 'BEGIN { printf "  sound written: %.1f s of 44.1 kHz stereo\n", b / 176400 }'

#!/usr/bin/env bash
# How long a child waits for the title: from the exec of plumwik to the title
# screen on a private X server (Xvfb, 1024 by 768), median of 10 runs, with
# the window's creation and mapping on the way (the window is created as the
# backend starts, and mapped when the display is switched to full screen,
# after the start-up handler's work). Not a test: it prints figures.
#
#   bash scripts/measure-startup.sh        (after scripts/setup.sh has built)
#   WINDOW_MANAGER=1 bash scripts/measure-startup.sh   (with openbox running,
#   as on a desktop: the window then also asks for the desktop's full-screen
#   state, and SDL waits up to 100 ms for the window manager to move it,
#   which it need not, as the window already covers the monitor; without a
#   window manager nothing is asked and nothing waits)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${PLUMWIK_BUILD:-$root/build}" && pwd)"
program="$build/src/main/plumwik"
timer="$build/tests/desktop/desktop_startup_timer"
runs="${RUNS:-10}"
for tool in "$program" "$timer"; do
  if [ ! -x "$tool" ]; then
    echo "$tool is not built: run scripts/setup.sh first (or set PLUMWIK_BUILD)." >&2
    exit 1
  fi
done

work="$(mktemp -d /tmp/plumwik-startup-XXXXXX)"
server=""
manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A run folder of its own: the data as links, every hint already seen.
mkdir -p "$work/run/data3" "$work/runtime"
chmod 700 "$work/runtime"
ln -s "$build/run/data3/"* "$work/run/data3/"
[ -e "$build/run/Plumwik3.mid" ] && ln -s "$build/run/Plumwik3.mid" "$work/run/"
printf '\010\0\0\0STKROPTN\0\003\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$work/run/options3.dta"
export XDG_RUNTIME_DIR="$work/runtime"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
if [ "${WINDOW_MANAGER:-0}" = 1 ]; then
  openbox >/dev/null 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  echo "With the openbox window manager"
fi
cd "$work/run"

# The colour the title shows in the middle of its picture, from a settled run.
"$program" 2>/dev/null &
first=$!
sleep 2
colour="$(import -window root -crop 1x1+512+400 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1 | tr -d '#')"
kill "$first"; wait "$first" 2>/dev/null || true
echo "Title pixel (512, 400): #$colour"

: >"$work/times"
for i in $(seq "$runs"); do
  "$timer" 512 400 "$colour" "$program" 2>/dev/null >>"$work/times" || echo "run $i: the title never came" >&2
  sleep 0.2
done

median() { sort -n | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }
echo "Runs: $(wc -l <"$work/times") of $runs (milliseconds from exec: window created, mapped, title shown)"
cat "$work/times" | sed 's/^/  /'
created="$(cut -d' ' -f1 "$work/times" | median)"
mapped="$(cut -d' ' -f2 "$work/times" | median)"
shown="$(cut -d' ' -f3 "$work/times" | median)"
echo "Median: window created ${created} ms, mapped ${mapped} ms, title shown ${shown} ms (target: under 300 ms)"

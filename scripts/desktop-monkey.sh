#!/usr/bin/env bash
# scripts/desktop-monkey.sh MINUTES [SEED]: the program built with ASan and
# UBSan (in build-asan, brought up to date first; or the build in
# PLUMWIK_MONKEY_BUILD as it stands), full screen on
# private X servers with openbox, driven for MINUTES minutes by xdotool with a
# seeded random mix of moves, clicks, drags, right clicks, every key the
# program knows or may come to know, Alt+Tab to a second window and back,
# minimising and restoring, and a second copy started now and then.
#
# Three lanes run side by side, each on an X server, in a folder and with a
# runtime folder of its own:
# - "churn" also ends the program in every way a desktop does (SIGTERM, the
#   window manager's close, the Q key) and starts it again; after each end
#   the exit status is 0 and the pages and the options file are checked
#   (whole, valid, at most 100 stickers a page).
# - "long" keeps one sanitized copy running for the whole run, as a copy left
#   running all afternoon.
# - "memory" does the same with the program as users run it (the normal
#   build, PLUMWIK_BUILD or build): the sanitizers' own allocator keeps
#   filling its size classes for the better part of an hour, which would read
#   as growth of the program's memory. Its resident memory is sampled every
#   10 s and, after its first 5 minutes, may grow by at most 2 MB per hour
#   (from the median of the next 5 minutes' samples to that of the last 5
#   minutes'; judged once 10 minutes of samples follow the first 5). The
#   long lane's figures are shown beside them.
# At the end every copy gets SIGTERM and its files are checked.
#
# Prints how far each lane has got every minute; exit status 1 on any crash,
# hang at an end, sanitizer report, invalid file or memory growth over the
# limit, with the lane's folder (program output, files) kept and named.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MINUTES="${1:?usage: desktop-monkey.sh MINUTES [SEED]}"
SEED="${2:-1}"
NORMAL="${PLUMWIK_BUILD:-$ROOT/build}"
BUILD="${PLUMWIK_MONKEY_BUILD:-$ROOT/build-asan}"
SCREEN_W=1280
SCREEN_H=1024
GROWTH_LIMIT_MB_PER_HOUR=2
WARM_UP_S=300
MEMORY_WINDOW_S=300
JUDGED_AFTER_S=600

for tool in Xvfb openbox xdotool xmessage xprop; do
  command -v "$tool" > /dev/null || { echo "desktop-monkey: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done
if [ ! -x "$NORMAL/src/main/plumwik" ]; then
  echo "desktop-monkey: build $NORMAL first (scripts/setup.sh)" >&2
  exit 2
fi
if [ -z "${PLUMWIK_MONKEY_BUILD:-}" ]; then
  source "$ROOT/scripts/lib/sanitized-build.sh"
  build_sanitized "$NORMAL" "$BUILD" > /dev/null
fi
BUILD="$(cd "$BUILD" && pwd)"
SANITIZED_PROGRAM="$BUILD/src/main/plumwik"
NORMAL_PROGRAM="$(cd "$NORMAL" && pwd)/src/main/plumwik"
CHECKER="$BUILD/tests/monkey/plumwik-monkey"
source "$ROOT/scripts/sanitizer_env.sh"
# A smaller quarantine of freed blocks than the default 256 MB, which a copy
# running for an hour fills: the machine runs other work beside the monkey.
export ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=16"

HOME_PDF="$(getent passwd "$(id -u)" | cut -d: -f6)/PDF"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/plumwik-desktop-monkey-XXXXXX")"
STARTED=$(date +%s)
DEADLINE=$((STARTED + MINUTES * 60))

# ---------------------------------------------------------------- one lane --
# Runs in a subshell of its own; writes its figures to $LANE_DIR/summary and,
# on a failure, the reason to $LANE_DIR/failed.

lane_cleanup() {
  set +e
  [ -n "${PID:-}" ] && kill -KILL "$PID" 2> /dev/null
  [ -n "${SECOND_PID:-}" ] && kill -KILL "$SECOND_PID" 2> /dev/null
  [ -n "${OTHER_PID:-}" ] && kill "$OTHER_PID" 2> /dev/null
  stop_print_system
  take_printed_pages
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2> /dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2> /dev/null
  wait 2> /dev/null
}

fail() {
  echo "$*" > "$LANE_DIR/failed"
  echo "desktop-monkey [$LANE]: $*" >&2
  exit 1
}

start_x() {
  exec 3> "$LANE_DIR/display"
  Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset > /dev/null 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 1 200); do [ -s "$LANE_DIR/display" ] && break; sleep 0.05; done
  [ -s "$LANE_DIR/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$LANE_DIR/display")"
  openbox > "$LANE_DIR/openbox.txt" 2>&1 &
  WM_PID=$!
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "openbox did not start"
}

# The second window Alt+Tab goes to; made again when a click closed it.
keep_other_window() {
  if [ -z "${OTHER_PID:-}" ] || ! alive "$OTHER_PID"; then
    xmessage -geometry 400x200+40+40 "another program" > /dev/null 2>&1 &
    OTHER_PID=$!
  fi
}

# A print system of the lane's own (tests/printing/private_cupsd.sh: a PDF
# queue as the default on a loopback port of its own), when this machine
# can run one (as root, with cups installed); otherwise none at all.
start_print_system() {
  [ "$(id -u)" -eq 0 ] && command -v cupsd > /dev/null || return 0
  if [ -z "${CUPS_PORT:-}" ]; then
    CUPS_PORT="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    export CUPS_SERVER="127.0.0.1:$CUPS_PORT"
  fi
  sh "$ROOT/tests/printing/private_cupsd.sh" start "$LANE_DIR/cups" "$CUPS_PORT" >> "$LANE_DIR/cups.txt" 2>&1 ||
    fail "the private print system did not start (see $LANE_DIR/cups.txt)"
  PRINT_SYSTEM=up
}

stop_print_system() {
  [ "$PRINT_SYSTEM" = up ] || return 0
  sh "$ROOT/tests/printing/private_cupsd.sh" stop "$LANE_DIR/cups" >> "$LANE_DIR/cups.txt" 2>&1 || true
  PRINT_SYSTEM=down
}

# The PDF queue writes into the user's ~/PDF, named after the job: the
# lane's own jobs (their numbers from the server's log) are counted and taken
# away again.
take_printed_pages() {
  local id file
  PRINTED_PAGES=0
  for id in $(grep -ho '\[Job [0-9]*\]' "$LANE_DIR/cups/log/error_log" 2> /dev/null | tr -dc '0-9\n' | sort -u); do
    for file in "$HOME_PDF"/*-job_"$id".pdf; do
      [ -f "$file" ] || continue
      rm -f "$file"
      PRINTED_PAGES=$((PRINTED_PAGES + 1))
    done
  done
}

# The print system goes away (whatever the program is doing: a dialog open,
# a job on its way) or comes back.
toggle_print_system() {
  case "$PRINT_SYSTEM" in
  up) stop_print_system ;;
  down) start_print_system ;;
  esac
  PRINT_TOGGLES=$((PRINT_TOGGLES + 1))
}

sanitizer_spoke() {
  grep -qE 'Sanitizer|runtime error:' "$LANE_DIR"/stderr*.txt 2> /dev/null
}

check_files() {
  local report
  if ! report="$("$CHECKER" check "$LANE_DIR/run" 2> "$LANE_DIR/check.txt")"; then
    fail "damaged files after $1: $(tr '\n' ' ' < "$LANE_DIR/check.txt")"
  fi
  local count
  for count in ${report#stickers}; do
    [ "$count" -gt "$MOST_STICKERS" ] && MOST_STICKERS="$count"
  done
  FILE_CHECKS=$((FILE_CHECKS + 1))
}

# Whether a process runs (a zombie that is not yet waited for has ended).
alive() {
  local state
  state="$(sed 's/.*) //' "/proc/$1/stat" 2> /dev/null | cut -d' ' -f1)"
  [ -n "$state" ] && [ "$state" != Z ]
}

# xdotool, whose failures (a window that has just gone) are not the program's.
xdo() {
  xdotool "$@" 2> /dev/null || true
}

# The main window of copy $1 (the running copy when not given).
main_window() {
  xdotool search --onlyvisible --pid "${1:-$PID}" --name '^Plumwik 3$' 2> /dev/null | head -n1 || true
}

start_program() {
  (cd "$LANE_DIR/run" && exec "$PROGRAM" "${PROGRAM_ARGS[@]}") 2>> "$LANE_DIR/stderr.txt" &
  PID=$!
  await_window
}

# Waits for the main window of the copy just started ($PID), then goes past
# the title screen.
await_window() {
  COPY_STARTED=$(date +%s)
  WIN=""
  for _ in $(seq 1 600); do
    WIN="$(main_window)"
    [ -n "$WIN" ] && break
    alive "$PID" || break
    sleep 0.1
  done
  if [ -z "$WIN" ]; then
    alive "$PID" || fail "the program ended before it showed a window"
    fail "the program showed no window within 60 s"
  fi
  : > "$LANE_DIR/rss-copy.txt"
  # Past the title screen.
  sleep 0.5
  xdo key Return
}

# Waits up to 60 s for the copy to end; its exit status must be 0.
expect_end() {
  local why="$1" status=0
  for _ in $(seq 1 600); do
    alive "$PID" || break
    sleep 0.1
  done
  if alive "$PID"; then
    if command -v gdb > /dev/null; then
      gdb -p "$PID" -batch -ex "thread apply all bt" > "$LANE_DIR/stacks.txt" 2>&1 || true
    fi
    fail "the program did not end within 60 s of $why (its threads: $LANE_DIR/stacks.txt)"
  fi
  wait "$PID" || status=$?
  PID=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status after $why"
  sanitizer_spoke && fail "a sanitizer report after $why"
  check_files "$why"
  ENDS=$((ENDS + 1))
}

restart_after() {
  expect_end "$1"
  start_program
  RESTARTS=$((RESTARTS + 1))
}

# The page's pixels on this screen: 1.25 times the page's own, under a
# 32-pixel bar.
to_screen() {
  X=$(($1 * 5 / 4))
  Y=$((32 + $2 * 5 / 4))
}

# Positions: anywhere on the screen, but outside the churn lane never on the
# quit button (the page's top-left corner).
random_point() {
  while :; do
    X=$((RANDOM % SCREEN_W))
    Y=$((RANDOM % SCREEN_H))
    [ "$LANE" != churn ] && [ "$X" -lt 190 ] && [ "$Y" -lt 135 ] && continue
    return 0
  done
}

# A point on the picture page (90, 90 to 934, 678 of the page's pixels).
page_point() {
  to_screen $((90 + RANDOM % 844)) $((90 + RANDOM % 588))
}

# A point in the frame around the picture page, where the sticker and
# category buttons are; outside the churn lane never the quit button.
frame_point() {
  local x y
  while :; do
    x=$((RANDOM % 1024))
    y=$((RANDOM % 768))
    [ "$x" -ge 90 ] && [ "$x" -lt 934 ] && [ "$y" -ge 90 ] && [ "$y" -lt 678 ] && continue
    [ "$LANE" != churn ] && [ "$x" -lt 150 ] && [ "$y" -lt 80 ] && continue
    to_screen "$x" "$y"
    return 0
  done
}

# A click on the frame (a sticker button, mostly), then one on the page.
place_sticker() {
  frame_point
  xdo mousemove "$X" "$Y" click 1
  sleep 0.0$((RANDOM % 8))
  page_point
  xdo mousemove "$X" "$Y"
  sleep 0.0$((RANDOM % 4))
  xdo click 1
}

KEYS=(Prior Next Up Down Left Right f i p r Return space Escape Tab shift+Tab m Menu
  ctrl+z ctrl+y ctrl+shift+z ctrl+s)

drag() {
  page_point
  xdo mousemove "$X" "$Y" mousedown 1
  local steps=$((2 + RANDOM % 6))
  for _ in $(seq 1 "$steps"); do
    random_point
    xdo mousemove "$X" "$Y"
    sleep 0.0$((RANDOM % 4))
  done
  xdo mouseup 1
}

second_copy() {
  local status=0
  (cd "$LANE_DIR/run" && exec "$PROGRAM" "${PROGRAM_ARGS[@]}") 2>> "$LANE_DIR/stderr-second.txt" &
  SECOND_PID=$!
  for _ in $(seq 1 600); do
    alive "$SECOND_PID" || break
    if program_gone && [ -n "$(main_window "$SECOND_PID")" ]; then
      second_copy_is_the_program
      return 0
    fi
    sleep 0.1
  done
  alive "$SECOND_PID" && fail "a second copy was still running after 60 s"
  wait "$SECOND_PID" || status=$?
  SECOND_PID=""
  [ "$status" -eq 0 ] || fail "a second copy ended with status $status"
  SECOND_COPIES=$((SECOND_COPIES + 1))
}

# The running copy was already ending (a quit from the page under way, which
# this lane sees only once the copy is gone) and had let go of its
# single-instance lock when the second copy looked: the second copy then rightly
# runs as the program. The first copy's end is checked as any other, and the
# second copy is the running one from now on. A second copy that shows a window
# while the first one still runs is still a failure.
second_copy_is_the_program() {
  expect_end "a quit from the page"
  PID=$SECOND_PID
  SECOND_PID=""
  await_window
  RESTARTS=$((RESTARTS + 1))
  SECOND_COPIES=$((SECOND_COPIES + 1))
}

# Alt+Tab to the other window and back.
other_window_and_back() {
  keep_other_window
  xdo key alt+Tab
  sleep 0.$((2 + RANDOM % 8))
  xdo key alt+Tab
}

minimise_and_restore() {
  [ -n "$WIN" ] || return 0
  xdo windowminimize "$WIN" 2> /dev/null || true
  sleep 0.$((2 + RANDOM % 8))
  xdo windowactivate "$WIN" 2> /dev/null || true
}

# The copy ended without being asked (a click on the quit button, a key that
# quits): fine if it ended well.
program_gone() {
  ! alive "$PID"
}

# A close or the Q key may meet a dialog, which it closes instead: an end
# only when the program ends within 10 s.
maybe_end() {
  for _ in $(seq 1 100); do
    program_gone && { restart_after "$1"; return 0; }
    sleep 0.1
  done
}

# One event of the mix, by weights in thousandths; the ends of the program
# only in the churn lane (the others press Return instead).
one_event() {
  local roll=$((RANDOM % 1000))
  # What was done when, to find the input that led to a failure.
  echo "$(date +%s) $roll" >> "$LANE_DIR/events.txt"
  if [ "$roll" -lt 300 ]; then
    random_point; xdo mousemove "$X" "$Y"
  elif [ "$roll" -lt 500 ]; then
    random_point; xdo mousemove "$X" "$Y" click 1
  elif [ "$roll" -lt 620 ]; then
    place_sticker
  elif [ "$roll" -lt 680 ]; then
    drag
  elif [ "$roll" -lt 750 ]; then
    page_point; xdo mousemove "$X" "$Y" click 3
  elif [ "$roll" -lt 935 ]; then
    xdo key "${KEYS[RANDOM % ${#KEYS[@]}]}"
  elif [ "$roll" -lt 940 ]; then
    if [ "$LANE" = churn ]; then toggle_print_system; else xdo key p; fi
  elif [ "$roll" -lt 942 ]; then
    xdo key c
  elif [ "$roll" -lt 957 ]; then
    other_window_and_back
  elif [ "$roll" -lt 967 ]; then
    minimise_and_restore
  elif [ "$roll" -lt 970 ]; then
    second_copy
  elif [ "$LANE" != churn ] || [ $((RANDOM % 2)) -eq 0 ]; then
    xdo key Return
  elif [ "$roll" -lt 980 ]; then
    kill -TERM "$PID"; restart_after "SIGTERM"
  elif [ "$roll" -lt 990 ]; then
    xdo windowactivate "$WIN"
    sleep 0.2
    xdo key alt+F4; maybe_end "the window manager's close"
  else
    xdo key q; maybe_end "the Q key"
  fi
  EVENTS=$((EVENTS + 1))
}

sample_rss() {
  local now rss
  now=$(date +%s)
  [ -n "$PID" ] || return 0
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$PID/status" 2> /dev/null || true)
  [ -n "$rss" ] || return 0
  echo "$((now - COPY_STARTED)) $rss" >> "$LANE_DIR/rss-copy.txt"
  echo "$((now - STARTED)) $rss" >> "$LANE_DIR/rss.txt"
  RSS_NOW=$rss
}

# The median resident memory (kB) of the copy's samples from $1 to $2 s.
median_rss() {
  awk -v from="$1" -v to="$2" '$1 >= from && $1 < to { print $2 }' "$LANE_DIR/rss-copy.txt" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

# The copy's resident memory after its first 5 minutes and at the end, each
# the median of 5 minutes of samples (a print's raster, there for a moment,
# does not count), and the growth per hour between them, in MB; whether the
# samples reach far enough to be judged. "none" when they do not reach two
# such windows after the first 5 minutes.
memory_figures() {
  local last first final
  last=$(awk 'END { print $1 + 0 }' "$LANE_DIR/rss-copy.txt")
  if [ "$last" -lt $((WARM_UP_S + 2 * MEMORY_WINDOW_S)) ]; then
    echo none
    return 0
  fi
  first=$(median_rss "$WARM_UP_S" $((WARM_UP_S + MEMORY_WINDOW_S)))
  final=$(median_rss $((last - MEMORY_WINDOW_S)) $((last + 1)))
  awk -v a="$first" -v b="$final" -v t="$((last - MEMORY_WINDOW_S - WARM_UP_S))" -v judged="$JUDGED_AFTER_S" \
    -v span="$((last - WARM_UP_S))" \
    'BEGIN { printf "%.1f %.1f %.2f %d\n", a / 1024, b / 1024, (b - a) / 1024 * 3600 / t, (span >= judged ? 1 : 0) }'
}

run_lane() {
  LANE="$1"
  LANE_DIR="$WORK/$LANE"
  RANDOM="$2"
  PROGRAM="$SANITIZED_PROGRAM"
  [ "$LANE" = memory ] && PROGRAM="$NORMAL_PROGRAM"
  # Keyboard play reaches the door too (Tab to it, then Return): outside the
  # churn lane the door does nothing, so one copy lives for the whole run.
  PROGRAM_ARGS=()
  [ "$LANE" != churn ] && PROGRAM_ARGS=(--set quit=no)
  PID="" SECOND_PID="" OTHER_PID="" WM_PID="" XVFB_PID="" WIN=""
  PRINT_SYSTEM=none CUPS_PORT="" PRINT_TOGGLES=0 PRINTED_PAGES=0
  EVENTS=0 RESTARTS=0 ENDS=0 SECOND_COPIES=0 FILE_CHECKS=0 MOST_STICKERS=0 RSS_NOW=0
  trap lane_cleanup EXIT
  trap 'exit 1' TERM
  mkdir -p "$LANE_DIR/run" "$LANE_DIR/runtime" "$LANE_DIR/home"
  chmod 700 "$LANE_DIR/runtime"
  ln -s "$(readlink -f "$BUILD/run/data3")" "$LANE_DIR/run/data3"
  ln -s "$(readlink -f "$BUILD/run/Plumwik3.mid")" "$LANE_DIR/run/Plumwik3.mid"
  export XDG_RUNTIME_DIR="$LANE_DIR/runtime" HOME="$LANE_DIR/home"
  # Without a print system of its own, none: never the machine's.
  export CUPS_SERVER="$LANE_DIR/no-print-system.sock"
  start_print_system
  start_x
  keep_other_window
  start_program
  local next_sample=0 next_report=$((STARTED + 60)) now
  while :; do
    now=$(date +%s)
    [ "$now" -ge "$DEADLINE" ] && break
    if [ "$now" -ge "$next_sample" ]; then
      sample_rss
      next_sample=$((now + 10))
    fi
    if [ "$now" -ge "$next_report" ]; then
      sanitizer_spoke && fail "a sanitizer report"
      echo "desktop-monkey [$LANE] $(( (now - STARTED) / 60 )) min: $EVENTS events, $RESTARTS restarts," \
        "$SECOND_COPIES second copies, resident $((RSS_NOW / 1024)) MB"
      next_report=$((next_report + 60))
    fi
    if program_gone; then
      restart_after "a quit from the page"
      continue
    fi
    one_event
    sleep 0.0$((RANDOM % 8))
  done
  program_gone && restart_after "a quit from the page"
  sample_rss
  local memory
  memory="$(memory_figures)"
  kill -TERM "$PID"
  expect_end "the closing SIGTERM"
  sanitizer_spoke && fail "a sanitizer report"
  stop_print_system
  take_printed_pages
  echo "$EVENTS $RESTARTS $SECOND_COPIES $FILE_CHECKS $MOST_STICKERS $PRINTED_PAGES $PRINT_TOGGLES $memory" \
    > "$LANE_DIR/summary"
}

# ---------------------------------------------------------------- the run --

LANE_PIDS=()
run_cleanup() {
  local pid
  for pid in "${LANE_PIDS[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
}
trap run_cleanup EXIT

(run_lane churn $((SEED * 2))) &
LANE_PIDS+=($!)
(run_lane long $((SEED * 2 + 1))) &
LANE_PIDS+=($!)
(run_lane memory $((SEED * 2 + 2))) &
LANE_PIDS+=($!)

failed=0
for _ in "${LANE_PIDS[@]}"; do
  if ! wait -n; then
    failed=1
    break
  fi
done
if [ "$failed" -ne 0 ]; then
  run_cleanup
  for lane in churn long memory; do
    if [ -f "$WORK/$lane/failed" ]; then
      echo "desktop-monkey: lane $lane (seed $SEED): $(cat "$WORK/$lane/failed"); its folder: $WORK/$lane" >&2
      grep -hE -A30 'Sanitizer|runtime error:' "$WORK/$lane"/stderr*.txt 2> /dev/null | head -60 >&2 || true
    elif [ ! -f "$WORK/$lane/summary" ]; then
      echo "desktop-monkey: lane $lane (seed $SEED) stopped early; its folder: $WORK/$lane" >&2
    fi
  done
  trap - EXIT
  exit 1
fi
trap - EXIT

status=0
elapsed=$(( $(date +%s) - STARTED ))
read -r c_events c_restarts c_second c_checks c_most c_printed c_toggles _ < "$WORK/churn/summary"
read -r l_events l_restarts l_second l_checks l_most l_printed _ l_memory < "$WORK/long/summary"
read -r m_events m_restarts m_second m_checks m_most m_printed _ m_memory < "$WORK/memory/summary"
most=$(( c_most > l_most ? c_most : l_most ))
most=$(( most > m_most ? most : m_most ))
echo "desktop-monkey: ${elapsed} s, seed $SEED; churn: $c_events events, $c_restarts restarts, $c_second second copies," \
  "$c_checks file checks, $c_printed pages printed, the print system stopped or started $c_toggles times;" \
  "long: $l_events events, $l_restarts restarts, $l_second second copies, $l_printed pages printed;" \
  "memory: $m_events events, $m_restarts restarts, $m_second second copies, $m_printed pages printed;" \
  "most stickers on a page: $most; every page file and the options file valid; no sanitizer report"
for lane in long memory; do
  [ "$lane" = long ] && memory="$l_memory" || memory="$m_memory"
  if [ "$memory" = none ]; then
    echo "desktop-monkey: the $lane lane's copy: the run is too short to judge after the first $((WARM_UP_S / 60)) minutes"
    continue
  fi
  read -r at5 atend growth judged <<< "$memory"
  echo "desktop-monkey: the $lane lane's copy: $at5 MB after 5 minutes, $atend MB at the end, growth" \
    "$growth MB per hour$([ "$lane" = memory ] && echo " (limit $GROWTH_LIMIT_MB_PER_HOUR)")"
  if [ "$lane" = memory ] && [ "$judged" = 1 ] &&
     awk -v s="$growth" -v l="$GROWTH_LIMIT_MB_PER_HOUR" 'BEGIN { exit !(s > l) }'; then
    echo "desktop-monkey: the program's memory grew by $growth MB per hour; samples in $WORK/memory/rss.txt" >&2
    status=1
  fi
done
# PLUMWIK_MONKEY_KEEP=1 keeps the folders of a run that passed.
[ "$status" -eq 0 ] && [ -z "${PLUMWIK_MONKEY_KEEP:-}" ] && rm -rf "$WORK"
exit "$status"

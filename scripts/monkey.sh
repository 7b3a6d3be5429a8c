#!/usr/bin/env bash
# scripts/monkey.sh EVENTS [SEED]: a seeded random input script of EVENTS
# events, run through the headless runner of the sanitized build (build-asan,
# or PLUMWIK_MONKEY_BUILD) in chunks of up to PLUMWIK_MONKEY_CHUNK events
# (default 20000), the program started afresh for each; a chunk also ends at
# the first quit (the Q key or the desktop's close request). After every
# chunk: the exit status is 0, no sanitizer spoke, and the page files and the
# options file read back whole and valid with at most 100 stickers a page.
# The pages and options carry over from chunk to chunk. Prints the figures;
# exit status 1 at the first failure (its script and output are kept).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
EVENTS="${1:?usage: monkey.sh EVENTS [SEED]}"
SEED="${2:-1}"
BUILD="$(cd "${PLUMWIK_MONKEY_BUILD:-$ROOT/build-asan}" && pwd)"
CHUNK="${PLUMWIK_MONKEY_CHUNK:-20000}"
RUNNER="$BUILD/src/main/plumwik-headless"
MONKEY="$BUILD/tests/monkey/plumwik-monkey"
for program in "$RUNNER" "$MONKEY"; do
  if [ ! -x "$program" ]; then
    echo "monkey.sh: $program is missing: build $BUILD first (scripts/sanitized.sh)" >&2
    exit 2
  fi
done
source "$ROOT/scripts/sanitizer_env.sh"

# The program's folder: the generated data, and nothing of a previous run.
FOLDER="$(mktemp -d "${TMPDIR:-/tmp}/plumwik-monkey-XXXXXX")"
RUN_DATA="$BUILD/run"
ln -s "$(readlink -f "$RUN_DATA/data3")" "$FOLDER/data3"
ln -s "$(readlink -f "$RUN_DATA/Plumwik3.mid")" "$FOLDER/Plumwik3.mid"

done_events=0
chunks=0
quits=0
largest=0
started=$(date +%s)
while [ "$done_events" -lt "$EVENTS" ]; do
  want=$((EVENTS - done_events))
  [ "$want" -gt "$CHUNK" ] && want="$CHUNK"
  script="$FOLDER/chunk.txt"
  read -r made quit < <("$MONKEY" script "$((SEED * 1000003 + chunks))" "$want" "$script")
  status=0
  # The folder is the program's home too: a page printed without a printer
  # is saved as a picture, in the folder's Pictures, not the user's.
  (cd "$FOLDER" && HOME="$FOLDER" XDG_CONFIG_HOME="$FOLDER/.config" "$RUNNER" chunk.txt > "$FOLDER/out.txt" 2>&1) ||
    status=$?
  if [ "$status" -ne 0 ] || grep -qE 'Sanitizer|runtime error:' "$FOLDER/out.txt"; then
    echo "monkey: chunk $chunks (seed $SEED) ended with status $status; script and output in $FOLDER" >&2
    tail -30 "$FOLDER/out.txt" >&2
    exit 1
  fi
  if ! report="$("$MONKEY" check "$FOLDER" 2> "$FOLDER/check.txt")"; then
    echo "monkey: chunk $chunks (seed $SEED) left damaged files in $FOLDER:" >&2
    cat "$FOLDER/check.txt" >&2
    exit 1
  fi
  for count in ${report#stickers}; do
    [ "$count" -gt "$largest" ] && largest="$count"
  done
  done_events=$((done_events + made))
  chunks=$((chunks + 1))
  quits=$((quits + quit))
  if [ $((chunks % 25)) -eq 0 ]; then
    echo "monkey: $done_events of $EVENTS events, $chunks runs, $(( $(date +%s) - started )) s" >&2
  fi
done
elapsed=$(( $(date +%s) - started ))
echo "monkey: $done_events events in $chunks runs ($quits ended by a quit), seed $SEED, ${elapsed} s;" \
  "most stickers on a page: $largest; every page file and the options file valid"
rm -rf "$FOLDER"

#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS] [TARGET...]: builds the fuzzers (clang, libFuzzer,
# ASan and UBSan) in build-fuzz and runs every target (or the ones named) for
# SECONDS each (default 60), side by side, one worker each. The corpora grow
# in build-fuzz/corpus/<target>, starting from fuzz/corpus/<target> and the
# regression inputs in tests/fixtures/<target>; whatever a target finds lands
# in build-fuzz/findings/<target>. Prints, per target, the runs and the
# findings; the exit status is 1 when anything was found.
#
# A finding is kept by copying it to tests/fixtures/<target>/ under a name
# that says what it broke: the normal tests then run it for ever after.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PLUMWIK_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
shift || true
ALL_TARGETS=(picture page_file options binary_stream midi dialog_template script settings kept_page)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL_TARGETS[@]}")
JOBS="${PLUMWIK_FUZZ_JOBS:-${#TARGETS[@]}}"

if ! command -v clang++ > /dev/null; then
  echo "fuzz.sh: clang++ is needed (apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi
mkdir -p "$BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMWIK_FUZZ=ON \
  -DPLUMWIK_BUILD_TESTS=OFF -DPLUMWIK_BUILD_BENCH=OFF > "$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log" >&2; exit 2; }
cmake --build "$BUILD" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${TARGETS[@]}") > "$BUILD/build.log" 2>&1 ||
  { tail -40 "$BUILD/build.log" >&2; exit 2; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {
  local target="$1"
  local corpus="$BUILD/corpus/$target" findings="$BUILD/findings/$target/" log="$BUILD/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local seeds=("$ROOT/fuzz/corpus/$target")
  if [ -d "$ROOT/tests/fixtures/$target" ]; then seeds+=("$ROOT/tests/fixtures/$target"); fi
  # Each target keeps going after a finding, so one run shows them all.
  "$BUILD/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 "$corpus" "${seeds[@]}" > "$log" 2>&1 || true
}

# One worker per target, JOBS targets at a time.
running=0
for target in "${TARGETS[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

found=0
printf '%-16s %12s %10s %9s\n' target runs runs/s findings
for target in "${TARGETS[@]}"; do
  log="$BUILD/logs/$target.log"
  # In fork mode the parent's status lines count the runs of all its jobs.
  runs="$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)"
  runs="${runs:-0}"
  count="$(find "$BUILD/findings/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  printf '%-16s %12s %10s %9s\n' "$target" "$runs" "$((runs / (SECONDS_EACH > 0 ? SECONDS_EACH : 1)))" "$count"
  if [ "$count" -gt 0 ]; then found=1; fi
done
if [ "$found" -ne 0 ]; then
  echo "Findings are in $BUILD/findings; the logs in $BUILD/logs." >&2
fi
exit "$found"

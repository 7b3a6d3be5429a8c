#!/usr/bin/env bash
# Builds everything (as run.sh does) and runs every benchmark in bench/, each
# printing its figures beside the reference it is measured against.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

shopt -s nullglob
status=0
for program in "$PLUMWIK_BUILD"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true "$@" || status=1
done
exit $status

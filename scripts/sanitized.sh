#!/usr/bin/env bash
# The whole suite built and run again with AddressSanitizer and
# UndefinedBehaviorSanitizer in a second build folder (build-asan beside the
# normal one, or PLUMWIK_SANITIZED_BUILD): only the library, the programs and
# the tests; the pictures, sounds and resources come from the normal build,
# which must exist. Any sanitizer report fails its test.
# Usage: scripts/sanitized.sh [ctest arguments...]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NORMAL="${PLUMWIK_BUILD:-$ROOT/build}"
SANITIZED="${PLUMWIK_SANITIZED_BUILD:-$ROOT/build-asan}"
JOBS="$(nproc)"
SANITIZER_UNSAFE_BOX_TESTS='^Desktop(WithWindowManager)?\.(.*MessageBox|.*AfterABox)'

source "$ROOT/scripts/lib/sanitized-build.sh"
PLUMWIK_JOBS="${PLUMWIK_JOBS:-$JOBS}" build_sanitized "$NORMAL" "$SANITIZED"

source "$ROOT/scripts/sanitizer_env.sh"
cd "$SANITIZED"
if [ $# -gt 0 ]; then
  ctest --output-on-failure -j "$JOBS" --timeout 900 "$@"
else
  # The desktop tests (X servers, window managers, SDL's message boxes) run
  # after the rest, so the machine is not loaded by other tests meanwhile.
  # Each runs once: they wait for what they look at, not for a time.
  # The tests of SDL's message boxes run in the normal suite only: SDL draws
  # the box in a fork of the program, and the sanitizers' allocator of this
  # toolchain takes none of its locks across a fork, so a box's process hangs
  # for good when any thread (ours or a library's) was allocating at that
  # moment. The C library's allocator is fork-safe; the program holds its
  # own sound threads off a fork, which leaves the libraries' threads.
  ctest --output-on-failure -j "$JOBS" --timeout 900 -LE desktop
  ctest --output-on-failure -j "$JOBS" --timeout 900 -L desktop -E "$SANITIZER_UNSAFE_BOX_TESTS"
fi

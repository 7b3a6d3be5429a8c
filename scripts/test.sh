#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to every test: installs, builds,
# generates the data and runs the whole suite (unit tests, headless scripts and
# the desktop tests under Xvfb).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

cd "$PLUMWIK_BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE desktop
# The desktop tests (real X servers, window managers, SDL's message boxes)
# after the rest, so the machine is not loaded by other tests meanwhile. Each
# runs once: a test that fails now and then is a fault to find.
ctest --output-on-failure -j "$(nproc)" --timeout 600 -L desktop

# The music's threads under ThreadSanitizer: a build folder of its own holding
# only the library and the audio race tests, instrumented.
PLUMWIK_TSAN_BUILD="${PLUMWIK_TSAN_BUILD:-$PLUMWIK_BUILD-tsan}"
cmake -S "$PLUMWIK_ROOT" -B "$PLUMWIK_TSAN_BUILD" -DPLUMWIK_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$PLUMWIK_TSAN_BUILD" -j "$(nproc)"
ctest --test-dir "$PLUMWIK_TSAN_BUILD" --output-on-failure --timeout 600

# --- Hardening (keep this block together) -----------------------------------
# The whole suite again under ASan and UBSan, in a second build folder that
# reuses the data generated above, then a short monkey against that build.
"$PLUMWIK_ROOT/scripts/sanitized.sh"
"$PLUMWIK_ROOT/scripts/monkey.sh" 20000 1
# Two minutes of the monkey on the real desktop backend (X, window manager).
"$PLUMWIK_ROOT/scripts/desktop-monkey.sh" 2 1
# --- end of the hardening block ---------------------------------------------

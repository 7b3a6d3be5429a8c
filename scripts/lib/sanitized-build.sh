# Sourced: build_sanitized NORMAL SANITIZED configures and builds the library,
# the programs and the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in the folder SANITIZED; the pictures, sounds and resources come from the
# normal build in NORMAL, which must exist. PLUMWIK_JOBS sets the build's jobs.
build_sanitized() {
  local normal="$1" sanitized="$2"
  # Line tables (-g1) are all a sanitizer's report needs for its file:line
  # frames; full debug information would cost a quarter of the build's time.
  cmake -S "$PLUMWIK_SCRIPTS_ROOT" -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DPLUMWIK_SANITIZE=ON -DPLUMWIK_BUILD_BENCH=OFF -DPLUMWIK_REUSE_DATA="$normal" > /dev/null
  cmake --build "$sanitized" -j "${PLUMWIK_JOBS:-$(nproc)}"
}
PLUMWIK_SCRIPTS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

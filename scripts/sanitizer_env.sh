# Sourced: how the sanitized programs report. Every report ends the process
# with a failure; the leaks of the desktop's own libraries are suppressed by name.
PLUMWIK_SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PLUMWIK_SCRIPTS/lsan-suppressions.txt:print_suppressions=0"

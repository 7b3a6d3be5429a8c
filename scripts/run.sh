#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to the running program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

program="$PLUMWIK_BUILD/src/main/plumwik"
if [ ! -x "$program" ]; then
  echo "The program plumwik is not built yet in this version: the build above succeeded, but there is nothing to start." >&2
  exit 1
fi
cd "$PLUMWIK_BUILD/run"
exec "$program" "$@"

#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to the running program: installs
# what is missing, builds, and starts Plumwik full screen in the folder that
# holds its data (its pages and options are kept there too).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

cd "$PLUMWIK_BUILD/run"
exec "$PLUMWIK_BUILD/src/main/plumwik" "$@"

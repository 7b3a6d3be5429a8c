#!/usr/bin/env bash
# Makes docs/screenshot.png with the headless runner: a page with a few
# stickers, as a child leaves it (the software centre's first screenshot,
# packaging/screenshots/page.txt). Run after scripts/setup.sh has built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${PLUMWIK_BUILD:-$root/build}" && pwd)"
work="$(mktemp -d /tmp/plumwik-screenshot-XXXXXX)"
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/make-listing-screenshots.sh" "$build/src/main/plumwik-headless" "$build/run/data3" "$work"
cp "$work/page.png" "$root/docs/screenshot.png"
echo "docs/screenshot.png written"

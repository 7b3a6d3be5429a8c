#!/usr/bin/env bash
# Makes the software centre's screenshots with the headless runner: each
# packaging/screenshots/NAME.txt is run in a scratch folder beside the
# generated pictures and leaves OUT/NAME.png. The hint's script meets the
# program as on its first start; the others with every hint already seen.
#   scripts/make-listing-screenshots.sh HEADLESS DATA3 OUT
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
headless="$(realpath "$1")"
data="$(realpath "$2")"
mkdir -p "$3"
out="$(realpath "$3")"
work="$(mktemp -d /tmp/plumwik-listing-XXXXXX)"
trap 'rm -rf "$work"' EXIT
for script in "$root"/packaging/screenshots/*.txt; do
  name="$(basename "$script" .txt)"
  rm -rf "${work:?}"/*
  ln -s "$data" "$work/data3"
  if [ "$name" != hint ]; then
    printf '\010\0\0\0STKROPTN\0\003\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$work/options3.dta"
  fi
  # The pictures in English, whatever language the build runs in.
  (cd "$work" && LC_ALL=C.UTF-8 "$headless" "$script" >/dev/null 2>"$work/errors.txt") || {
    cat "$work/errors.txt" >&2
    exit 1
  }
  cp "$work/$name.png" "$out/$name.png"
done

#!/usr/bin/env bash
# Makes docs/screenshot.png with the headless runner: a page with a few
# stickers, as a child leaves it. Run after scripts/setup.sh has built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${PLUMWIK_BUILD:-$root/build}" && pwd)"
work="$(mktemp -d /tmp/plumwik-screenshot-XXXXXX)"
trap 'rm -rf "$work"' EXIT
ln -s "$build/run/data3" "$work/data3"
# Every hint already seen.
printf '\010\0\0\0STKROPTN\0\003\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$work/options3.dta"

# A sticker button (category button first), then where it goes on the page.
place() {
  printf 'move %s\nclick left\nmove %s\nclick left\nmove %s\nclick left\n' "$1" "$2" "$3"
}
{
  echo "key Return"
  echo "wait 100"
  place "180 41" "45 204" "230 560"     # cat
  place "180 41" "45 139" "380 545"     # dog
  place "245 41" "45 334" "560 250"     # a fish
  place "245 41" "45 269" "700 330"
  place "310 41" "45 139" "520 575"     # fruit
  place "310 41" "45 204" "600 585"
  place "849 41" "45 139" "800 180"     # up in the sky
  place "654 41" "45 139" "300 430"     # a flower
  place "654 41" "110 724" "820 500"
  echo "move 980 500"
  echo "wait 300"
  echo "shot screenshot.png"
} >"$work/script.txt"
(cd "$work" && "$build/src/main/plumwik-headless" script.txt)
cp "$work/screenshot.png" "$root/docs/screenshot.png"
echo "docs/screenshot.png written"

#!/usr/bin/env bash
# Makes the template of every translatable text, po/plumwik.pot, from the
# sources: the words the art generator draws into pictures (the texts given to
# Dialog, Words and DrawText, and any marked N_("...")), the stickers' names
# (NC_("sticker", "...")), the desktop entry and the metainfo. Then merges it into every po/LANG.po, so a new text shows up
# there untranslated (the catalogue test names it until it is translated).
#   scripts/update-po.sh             refresh po/plumwik.pot and merge the catalogues
#   scripts/update-po.sh --pot FILE  only write the template to FILE
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/po/plumwik.pot"
merge=1
if [ "${1:-}" = "--pot" ]; then
  out="$2"
  merge=0
fi
cd "$root"
tmp="$(mktemp)"
trap 'rm -f "$tmp"' EXIT
common=(--from-code=UTF-8 --add-location=file --sort-by-file --package-name=Plumwik
        --package-version=3.0 --msgid-bugs-address=plumwik@localhost -o "$tmp")
# The about picture's dialog has no words of its own (Dialog's text is ""):
# xgettext's warning about that empty text is no news.
quiet_empty() { grep -v -e 'Empty msgid' -e 'reserved by GNU gettext' -e 'returns the header entry' \
  -e 'meta information, not the empty string' >&2 || true; }
xgettext "${common[@]}" --language=C++ --add-comments=TRANSLATORS: 2> >(quiet_empty) \
  --keyword=Dialog:4 --keyword=Words:2 --keyword=DrawText:2 --keyword=N_ --keyword=NC_:1c,2 \
  tools/artgen/*.cpp src/audio/sticker_names.cpp
sed -i 's/^"Content-Type: text\/plain; charset=CHARSET\\n"/"Content-Type: text\/plain; charset=UTF-8\\n"/' "$tmp"
xgettext "${common[@]}" --join-existing --language=Desktop \
  --keyword=Name --keyword=GenericName --keyword=Comment --keyword=Keywords \
  packaging/org.plumwik.Plumwik.desktop
xgettext "${common[@]}" --join-existing packaging/org.plumwik.Plumwik.metainfo.xml

# The creation date alone is no change: po/plumwik.pot stays as it is (the
# build's copy is written each time, as the build expects of its output).
strip_date() { grep -v '^"POT-Creation-Date:' "$1" 2>/dev/null || true; }
if [ "$merge" = 0 ] || [ ! -f "$out" ] || ! diff -q <(strip_date "$tmp") <(strip_date "$out") >/dev/null; then
  cp "$tmp" "$out"
fi
if [ "$merge" = 1 ]; then
  for lang in $(grep -v '^#' po/LINGUAS); do
    msgmerge --quiet --update --backup=none --add-location=file po/"$lang".po "$out"
  done
  echo "po/plumwik.pot and $(grep -v '^#' po/LINGUAS | wc -w) catalogues updated"
fi

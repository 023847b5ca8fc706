#!/bin/sh
# Checks that po/ru.po translates every terminal message of the program (the
# tr("...") of src/); with --update, first merges the new messages into it
# (then translate the empty ones and run it again).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"
xgettext --from-code=UTF-8 --language=C++ --keyword=tr --no-location --package-name=algo \
  -o "$work/algo.pot" $(grep -rl '\btr("' src --include='*.cpp' | sort)
for po in po/*.po; do
  if [ "${1:-}" = --update ]; then
    msgmerge --quiet --update --no-location --backup=none "$po" "$work/algo.pot"
  fi
  msgcmp "$po" "$work/algo.pot"
  untranslated=$(msgattrib --untranslated --no-obsolete "$po" | grep -c '^msgid' || true)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po" | grep -c '^msgid' || true)
  if [ "$untranslated" -gt 0 ] || [ "$fuzzy" -gt 0 ]; then
    echo "$po: $untranslated messages untranslated, $fuzzy fuzzy" >&2
    exit 1
  fi
  msgfmt --check -o /dev/null "$po"
done
echo "translations complete"

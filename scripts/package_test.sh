#!/usr/bin/env bash
# Builds the .deb, checks it with lintian, installs it with dpkg, checks the
# installed desktop entry, AppStream data and manual page, plays the installed
# program from an empty folder and compares its menu with the expected one,
# then removes the package again. Needs root (dpkg); refuses to run when the
# package is already installed, so the machine is left as it was found.
ALGO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ALGO_ROOT/scripts/common.sh"
install_missing dpkg-dev file lintian desktop-file-utils appstream man-db poppler-utils unzip

fail() {
  echo "package test: $*" >&2
  exit 1
}

if dpkg-query -W -f='${Status}' algo 2>/dev/null | grep -q ' installed$'; then
  fail "the package algo is installed already; remove it first"
fi

# lintian's word on a .deb: its lines, and a failure on any error.
lint_deb() {
  local lint
  lint=$(lintian --fail-on none "$1" 2>/dev/null || true)
  [ -n "$lint" ] && echo "$lint"
  if grep -q '^E: ' <<<"$lint"; then fail "lintian reports errors ($2)"; fi
}

# Built where nobody is named (no DEBEMAIL, EMAIL, USER or LOGNAME, as in a
# bare container on a computer named without a domain): the maintainer is
# still an address lintian takes.
env -u DEBEMAIL -u DEBFULLNAME -u EMAIL -u USER -u LOGNAME "$ALGO_ROOT/package.sh" >/dev/null
bare=$(ls "$ALGO_ROOT"/build-package/algo_*.deb)
echo "package test: built without a name, the maintainer is $(dpkg-deb -f "$bare" Maintainer)"
lint_deb "$bare" "built without a name"

# The packages name who built them; this one is the test's.
DEBFULLNAME="Package test" DEBEMAIL=package-test@build.test \
  "$ALGO_ROOT/package.sh" >/dev/null
deb=$(ls "$ALGO_ROOT"/build-package/algo_*.deb)
tgz=$(ls "$ALGO_ROOT"/build-package/algo-*-Linux.tar.gz)
zip=$(ls "$ALGO_ROOT"/build-package/algo-*-web.zip)

# What the packages carry besides the program: the browser files (every page
# and package the browser build made), the guide and answer keys as pages and
# PDF, the example scripts.
web_pages=$(cd "$ALGO_ROOT/build-web" && ls ./*.html ./*.zip 2>/dev/null | sed 's|^\./||')
web_files="$web_pages $(cd "$ALGO_ROOT/build-web" && find site -type f | sort)"
[ -f "$ALGO_ROOT/build-web/site/index.html" ] || fail "no site/ was built"
carried=(share/doc/algo/guide.ru.pdf share/doc/algo/guide.ru.html
  share/doc/algo/answers.ru.md share/doc/algo/answers.ru.html share/doc/algo/answers.ru.pdf
  share/doc/algo/guide/menu.png share/doc/algo/examples/list4.keys share/doc/algo/examples/pokaz.keys
  share/locale/ru/LC_MESSAGES/algo.mo)
for f in $web_files; do carried+=("share/algo/web/$f"); done
deb_files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./usr/||')
tgz_files=$(tar -tzf "$tgz" | sed 's|^[^/]*/||')
for f in "${carried[@]}"; do
  grep -qx "$f" <<<"$deb_files" || fail "the .deb lacks $f"
  grep -qx "$f" <<<"$tgz_files" || fail "the .tar.gz lacks $f"
done
zip_files=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||')
for f in docs/guide.ru.pdf docs/answers.ru.pdf docs/guide.ru.html docs/answers.ru.html \
  docs/guide/menu.png examples/pokaz.keys $web_files; do
  grep -qx "$f" <<<"$zip_files" || fail "the web zip lacks $f"
done

lint_deb "$deb" "built by the package test"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Package test <package-test@build.test>" ] ||
  fail "the .deb's maintainer is not the one who built it"

work=$(mktemp -d)
cleanup() {
  as_root dpkg -r algo >/dev/null 2>&1 || true
  as_root dpkg --purge algo >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

as_root dpkg -i "$deb" >/dev/null
# The class server comes with the program and starts from the installed tree.
/usr/bin/algo-class --help | grep -q 'урок в классе' || fail "algo-class is not installed or does not run"
app=$(ls /usr/share/applications/*.desktop | xargs grep -l '^Exec=algo$' | head -1)
[ -n "$app" ] || fail "no desktop entry runs algo"
id=$(basename "$app" .desktop)
desktop-file-validate "$app"
# Valid without a single warning, and naming no address that is not there
# (built without ALGO_WEB_URL, it names none).
appstreamcli validate --explain "/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream" >&2; fail "appstreamcli validate failed"; }
if grep -q '^[EW]:' "$work/appstream"; then
  cat "$work/appstream" >&2
  fail "appstreamcli validate warns"
fi
grep -q 'https\?://' "/usr/share/metainfo/$id.metainfo.xml" && fail "the AppStream data names an address"
dpkg-deb -f "$deb" Homepage | grep -q . && fail "the .deb names a home page"
installed=$(dpkg -L algo | while read -r f; do [ -f "$f" ] && echo "$f"; done)
for f in $installed; do
  case $f in *.gz) zcat "$f" ;; *) cat "$f" ;; esac | grep -qa 'algoritmy\.example' &&
    fail "$f names a placeholder address"
done
dpkg-deb -f "$deb" | grep -q 'algoritmy\.example' && fail "the .deb names a placeholder address"
zcat /usr/share/doc/algo/changelog.Debian.gz | grep -q 'package-test@' ||
  fail "the changelog does not name who built the package"
grep -q '^Name\[ru\]=Алгоритмы$' "$app" || fail "the desktop entry has no Russian name"
grep -q '<name xml:lang="ru">Алгоритмы</name>' "/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream data has no Russian name"
grep -q "^Icon=$id\$" "$app" || fail "the desktop entry names another icon"
grep -q '^StartupWMClass=algo$' "$app" || fail "the desktop entry names no window class"
# Its actions open the pages and documents the package carries.
for action in ask-name class results page worksheets guide answers; do
  grep -q "^\[Desktop Action $action\]" "$app" || fail "the desktop entry has no action $action"
done
grep -qx 'Exec=algo --ask-name' "$app" || fail "the action ask-name does not ask the name"
grep -q '^Name\[ru\]=Урок в классе$' "$app" || fail "the action class has no Russian name"
for file in $(sed -n 's/^Exec=xdg-open //p' "$app"); do
  [ -f "$file" ] || fail "a desktop action opens $file, which is not installed"
done
for size in 16 32 48 64 128 256; do
  file "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" ||
    fail "no icon of $size pixels"
done

# The menu as the installed program draws it, started from an empty folder.
# It is compared with the golden play's shot once those exist, else with the
# build tree's program playing the same script.
golden_keys="$ALGO_ROOT/tests/golden/plays/menu_moves.keys"
golden_shot="$ALGO_ROOT/tests/golden/expected/menu_moves/shots/start.png"
mkdir "$work/empty" "$work/reference"
if [ -f "$golden_keys" ] && [ -f "$golden_shot" ]; then
  cp "$golden_keys" "$work/play.keys"
  expected=$golden_shot
else
  printf 'shot start Esc\n' >"$work/play.keys"
  (cd "$work/reference" && "$ALGO_ROOT/build-package/algo" --headless --keys ../play.keys \
    --shots shots >/dev/null)
  expected="$work/reference/shots/start.png"
fi
(cd "$work/empty" && algo --headless --keys ../play.keys --shots shots >/dev/null) ||
  fail "the installed program failed to play from an empty folder"
# Shots are compared as pixels and palette: both written again by one writer.
enlarge="$ALGO_ROOT/build-package/enlarge"
"$enlarge" --across 1 --down 1 "$work/empty/shots/start.png" "$work/got"
"$enlarge" --across 1 --down 1 "$expected" "$work/want"
cmp -s "$work/got/start.png" "$work/want/start.png" || fail "the installed program's menu differs"

# The installed program speaks Russian under a Russian locale, from the
# installed translations.
LANG=ru_RU.UTF-8 LC_ALL= algo --help | head -1 | grep -q 'упражнения об алгоритмах' ||
  fail "the installed program's help is not Russian under a Russian locale"
LANG=C LC_ALL= algo --help | head -1 | grep -q 'exercises about algorithms' ||
  fail "the installed program's help is not English under the C locale"

# The printed guide and answer keys: more than one page, their own words.
for doc in guide answers; do
  pdf="/usr/share/doc/algo/$doc.ru.pdf"
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "${pages:-0}" -gt 1 ] || fail "$pdf has ${pages:-no} pages"
done
pdftotext /usr/share/doc/algo/answers.ru.pdf - 2>/dev/null | grep -q '100-49\*2' ||
  fail "the printed answer keys lack the examples"
grep -q 'href="answers.ru.html"' /usr/share/doc/algo/guide.ru.html ||
  fail "the guide's page does not link the answer keys"

# The manual page renders without warnings.
page=$(MANWIDTH=80 man --warnings -l /usr/share/man/man6/algo.6.gz 2>"$work/man.err")
[ -s "$work/man.err" ] && { cat "$work/man.err" >&2; fail "the manual page has warnings"; }
grep -q 'EXIT STATUS' <<<"$page" || fail "the manual page did not render"
# Every exit status the program has, in the page's list.
statuses=$(sed -n '/^EXIT STATUS/,/^FILES/p' <<<"$page")
for code in 0 1 2 64 66 74 100 124; do
  grep -qE "^ +$code\b|, $code\b" <<<"$statuses" || fail "the manual page leaves out exit status $code"
done

as_root dpkg -r algo >/dev/null
# A package without configuration files leaves nothing to purge.
if dpkg-query -W -f='${Status}' algo 2>/dev/null | grep -q 'config-files'; then
  as_root dpkg --purge algo >/dev/null
fi
[ ! -e /usr/bin/algo ] && [ ! -e /usr/bin/algo-class ] && [ ! -e "/usr/share/applications/$id.desktop" ] ||
  fail "files are left after the package was removed"
if dpkg-query -W -f='${Status}' algo 2>/dev/null | grep -q 'installed'; then
  fail "the package is still known to dpkg"
fi
echo "package test: the .deb installs, plays from any folder and is removed cleanly"

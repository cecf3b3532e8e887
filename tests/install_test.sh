#!/bin/sh
# Installs the build into a temporary prefix and checks what a player and a modder get: the
# programs, manual pages, desktop entry, icon and demo in their places, the pages formatting
# cleanly, the installed demo passing the checker, and the installed launcher playing the
# installed demo in a real window from the player's own folder, where its screenshot lands.
# Usage: install_test.sh BUILD_DIR WITH_DEMO(0|1)
set -u
build=$1
demo=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
status=0
fail() { echo "install: $*"; status=1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

files="bin/holtra bin/holtra-stretch bin/holtra-classic bin/holtra-data
    share/man/man6/holtra.6 share/man/man6/holtra-stretch.6 share/man/man6/holtra-classic.6
    share/man/man1/holtra-data.1"
[ "$demo" = 1 ] && files="$files bin/holtra-demo share/man/man6/holtra-demo.6
    share/holtra/demo/sss.mkf share/holtra/demo/mus.mkf share/holtra/demo/musics/004.mid
    share/applications/holtra.desktop share/icons/hicolor/48x48/apps/holtra.png
    share/icons/hicolor/256x256/apps/holtra.png"
for f in $files; do
    [ -f "$prefix/$f" ] || fail "$f is missing"
    case $f in bin/*) [ -x "$prefix/$f" ] || fail "$f is not executable" ;; esac
done
[ "$status" -eq 0 ] || exit 1

# Every command of the toolkit has its place in the page made from the descriptors.
if command -v groff >/dev/null 2>&1; then
    for page in man6/holtra.6 man1/holtra-data.1; do
        warnings=$(cd "$prefix/share/man" && groff -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$page: $warnings"
    done
    text=$(groff -man -Tutf8 -P-cbou "$prefix/share/man/man1/holtra-data.1" 2>/dev/null)
    "$prefix/bin/holtra-data" --help | sed -n '/^commands:/,/^$/p' | grep '^  [a-z]' |
        awk '{ n = $1; if ($2 ~ /^[a-z]+$/) n = n " " $2; print n }' >"$work/commands"
    [ -s "$work/commands" ] || fail "no commands in holtra-data --help"
    while read -r c; do
        printf '%s\n' "$text" | grep -q "^       $c" || fail "holtra-data.1 lacks '$c'"
    done <"$work/commands"
fi
[ "$demo" = 1 ] || exit $status

if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$prefix/share/applications/holtra.desktop" || fail "the desktop entry does not validate"
fi
"$prefix/bin/holtra-data" check "$prefix/share/holtra/demo" >"$work/check.txt" 2>&1 || {
    cat "$work/check.txt"
    fail "the installed demo fails the check"
}

# The launcher as the desktop entry starts it, in a window; the game writes its screenshot into
# the player's folder and leaves the installed demo as it was.
command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || { echo "no Xvfb or xdotool"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
before=$(ls -R "$prefix/share/holtra/demo")
cd "$work" || exit 1
XDG_DATA_HOME="$work/data" SMOKE_BINARY="$prefix/bin/holtra" xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy timeout 100 sh "$here/smoke_play.sh" screenshot "$prefix/bin/holtra-demo" \
    2>"$work/play.err"
rc=$?
if [ "$rc" -ne 0 ] || grep -q "FATAL ERROR" "$work/play.err"; then
    cat "$work/play.err"
    fail "the installed launcher ended with status $rc"
fi
[ -f "$work/data/holtra/demo/scrn0000.bmp" ] || fail "no screenshot in the player's folder"
[ -L "$work/data/holtra/demo/sss.mkf" ] || fail "the player's folder does not link the installed demo"
[ "$(ls -R "$prefix/share/holtra/demo")" = "$before" ] || fail "the game wrote into the installed demo"
exit $status

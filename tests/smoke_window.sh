#!/bin/sh
# Plays a program in the demo data set in a real X window (a private Xvfb server) with real keys
# (xdotool) and checks that every run ends with status 0 and no fatal error.
# Usage: smoke_window.sh PROGRAM DATA_DIR [RUN...]   (runs of smoke_play.sh; default all)
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
shift 2
runs=${*:-altf4 menus battle playthrough}
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed"; exit 77; }
# The desktop libraries that SDL loads and unloads at run time leave allocations the leak checker
# cannot attribute; leaks are checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A play folder linking the data set's files, so screenshots and saved games stay out of it.
work=$(mktemp -d)
# No settings file: the programs as they are without one.
export XDG_CONFIG_HOME="$work/config"
trap 'rm -rf "$work"' EXIT
for f in "$data"/*; do ln -s "$f" "$work/"; done
cd "$work" || exit 1

# A screenshot that is a picture of a scene: a BMP of more than a handful of colours.
picture() {
    [ -f "$1" ] && [ "$(head -c 2 "$1")" = "BM" ] &&
        [ "$(od -An -v -tu1 -j 54 "$1" | tr -s ' ' '\n' | sort -u | wc -l)" -ge 8 ]
}

status=0
for run in $runs; do
    err="$work/$run.err"
    shots=$(ls "$work"/scrn*.bmp 2>/dev/null | wc -l)
    # The battle run starts from the saved game at the forest's entrance.
    [ "$run" = battle ] && cp "$here/scenarios/saves/forest.rpg" "$work/1.rpg"
    xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        timeout 150 sh "$here/smoke_play.sh" "$run" "$program" 2>"$err"
    rc=$?
    if [ "$rc" -ne 0 ] || grep -q "FATAL ERROR" "$err"; then
        echo "run $run: status $rc"
        cat "$err"
        status=1
    fi
    # The battle run's two screenshots, in the battle and on the map after it: real pictures
    # that differ.
    if [ "$run" = battle ]; then
        set -- $(ls "$work"/scrn*.bmp 2>/dev/null | tail -n +$((shots + 1)))
        if [ $# -ne 2 ]; then
            echo "run battle: $# screenshots instead of 2"
            status=1
        elif [ "$(head -c 2 "$1")" != "BM" ] || [ "$(head -c 2 "$2")" != "BM" ] || cmp -s "$1" "$2"; then
            echo "run battle: the screenshots in the battle and after it are no two pictures"
            status=1
        fi
    fi

    # The playthrough run's three screenshots (the village, after the scholar joined, the wood):
    # real pictures, no two of them the same.
    if [ "$run" = playthrough ]; then
        set -- $(ls "$work"/scrn*.bmp 2>/dev/null | tail -n +$((shots + 1)))
        if [ $# -ne 3 ]; then
            echo "run playthrough: $# screenshots instead of 3"
            status=1
        elif ! picture "$1" || ! picture "$2" || ! picture "$3" || cmp -s "$1" "$2" || cmp -s "$2" "$3" ||
            cmp -s "$1" "$3"; then
            echo "run playthrough: the three screenshots are no three pictures"
            status=1
        fi
    fi
done

# The screenshot of the walk is a picture of the scene: a BMP of more than a handful of colours.
shot="$work/scrn0000.bmp"
case " $runs " in *" menus "*) ;; *) exit $status ;; esac
if [ ! -f "$shot" ] || [ "$(head -c 2 "$shot")" != "BM" ]; then
    echo "no screenshot $shot"
    status=1
elif [ "$(od -An -v -tu1 -j 54 "$shot" | tr -s ' ' '\n' | sort -u | wc -l)" -lt 8 ]; then
    echo "the screenshot is nearly one colour"
    status=1
fi
exit $status

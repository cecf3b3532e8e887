#!/bin/sh
# One run of smoke_window.sh inside the X server: starts the program, plays it with keys and
# returns its exit status (124 when it had to be killed).
# Usage: smoke_play.sh RUN PROGRAM (SMOKE_BINARY names the game's binary when PROGRAM is a launcher)
set -u
run=$1
program=$2

"$program" -w 800 &
pid=$!

# Builds with the sanitizers run several times slower: every pause grows with them.
slow=1
grep -q __asan_init "${SMOKE_BINARY:-$program}" && slow=3
pause() {
    sleep "$(awk "BEGIN { print $1 * $slow }")"
}

# The game's window, waiting up to 20 s for it to show.
window() {
    n=0
    while [ $n -lt 200 ]; do
        w=$(xdotool search --onlyvisible --name "Qel WIN95" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        n=$((n + 1))
        sleep 0.1
    done
    echo "smoke run $run: no game window" >&2
    return 1
}

# Sends one key to the game's window and gives the game time to act on it.
key() {
    w=$(window) || return 1
    xdotool windowfocus --sync "$w" key --delay 100 "$1" >/dev/null 2>&1
    pause "${2:-0.5}"
}

# Holds a key down for $2 seconds (the party walks while a direction is held).
hold() {
    w=$(window) || return 1
    xdotool windowfocus --sync "$w" keydown "$1" >/dev/null 2>&1
    pause "$2"
    xdotool keyup "$1" >/dev/null 2>&1
    pause 0.5
}

# One step: a direction key held for one 100 ms frame.
step() {
    w=$(window) || return 1
    xdotool windowfocus --sync "$w" keydown "$1" sleep 0.1 keyup "$1" >/dev/null 2>&1
    pause 0.05
}

# Waits up to $1 seconds for the program to end; kills it after that.
finish() {
    n=0
    while kill -0 "$pid" 2>/dev/null; do
        n=$((n + 1))
        if [ "$n" -gt $(($1 * 10)) ]; then
            echo "smoke run $run: still running after $1 s" >&2
            kill "$pid"
            wait "$pid"
            return 124
        fi
        sleep 0.1
    done
    wait "$pid"
}

# Presses a key every 2 s until the program ends, for at most $2 seconds: a key the game is not
# yet reading (a slow build still in an earlier screen) is simply sent again.
until_exit() {
    n=0
    while kill -0 "$pid" 2>/dev/null && [ $n -lt "$2" ]; do
        key "$1" 2
        n=$((n + 2))
    done
    finish 10
}

# The trademark (3.5 s), the title until the confirm key, a new game from the opening menu (its
# movie, then the village fading in) and the two pages of the opening talk.
new_game() {
    pause 4
    key Return 3
    key Return 6
    key Return 2
    key Return 2
}

# Presses the defend key n times, $2 s apart: it turns a dialog's page and does nothing on the map
# or in a yes/no menu, so a few more than the pages are safe.
pages() {
    i=0
    while [ $i -lt "$1" ]; do key d "${2:-0.6}"; i=$((i + 1)); done
}

# n steps in one direction, or alternating between two (straight down the screen).
steps() {
    i=0
    while [ $i -lt "$1" ]; do
        step "$2"
        [ -n "${3:-}" ] && step "$3"
        i=$((i + 1))
    done
}

case $run in
    screenshot)
        # A screenshot of the title (written into the current folder), then Alt+F4.
        pause 5
        key p 1
        until_exit alt+F4 20
        ;;
    altf4)
        # A few steps, then Alt+F4, which ends the game from whatever screen a slow build is
        # still in.
        new_game
        key Down 1
        key Right 1
        until_exit alt+F4 20
        ;;
    menus)
        # Walk, take a screenshot, open and close the in-game menu, then quit through the system
        # menu: up from the first entry to the system entry, up from save to quit, and yes.
        new_game
        hold Down 0.6
        hold Right 0.6
        key p 1
        key Escape 1
        key Escape 1
        key Escape 1
        key Up
        key Return 1
        key Up
        key Return 1
        key Right
        key Return
        finish 20
        ;;
    playthrough)
        # The first minutes of the playthrough (tests/scenarios/playthrough-1.txt) with real keys:
        # a screenshot in the village, the elder's errand, the scholar joining (yes), another
        # screenshot, down the road through the gate into the night wood and its first words, a
        # third screenshot, and Alt+F4.
        new_game
        pages 2
        key p 1
        steps 6 Left
        steps 4 Up
        step Left
        key Return 1
        pages 12
        steps 3 Down
        steps 8 Right
        key Return 1
        pages 6
        key Right
        key Return 1
        pages 4
        key p 1
        steps 3 Down
        steps 20 Right Down
        pause 2
        pages 6
        key p 1
        until_exit alt+F4 20
        ;;
    battle)
        # The saved game of slot 1 (the forest entrance) from the opening menu, then south-east
        # along the road to the first slime until it starts the fight (a few more steps in case a
        # step was lost: in the battle they only move the command icons). A screenshot in the
        # battle, the repeat key until it is won (an unset command repeats as an attack), a
        # screenshot on the map, and Alt+F4.
        # The title waits for its key: a late key is safe, an early one would be lost.
        pause 6
        key Return 3
        key Down 1
        key Return 1
        key Return 4
        i=0
        while [ $i -lt 11 ]; do step Down; step Right; i=$((i + 1)); done
        i=0
        while [ $i -lt 6 ]; do step Down; i=$((i + 1)); done
        pause 4
        key p 1
        i=0
        while [ $i -lt 30 ]; do key r 0.6; i=$((i + 1)); done
        pause 4
        key p 1
        until_exit alt+F4 20
        ;;
esac

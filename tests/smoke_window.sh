#!/bin/sh
# Runs a program in the demo data set in a real X window (a private Xvfb server) and checks that it
# starts and ends cleanly. Usage: smoke_window.sh PROGRAM DATA_DIR
set -u
program=$1
data=$2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed"; exit 77; }
# The desktop libraries that SDL loads and unloads at run time leave allocations the leak checker
# cannot attribute; leaks are checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
err=$(mktemp)
cd "$data" || exit 1
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    timeout 60 "$program" -w 800 2>"$err"
status=$?
if [ "$status" -ne 0 ] || grep -q "FATAL ERROR" "$err"; then
    echo "status $status"
    cat "$err"
    rm -f "$err"
    exit 1
fi
rm -f "$err"
exit 0

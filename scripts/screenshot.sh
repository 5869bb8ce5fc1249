#!/bin/sh
# Pictures of the main window and the trace window for the README, taken from
# an offscreen run against the simulated instrument (loopback only):
#   scripts/screenshot.sh [build-folder]
# writes docs/main-window.png and docs/trace-window.png.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target test_windows_panel
mkdir -p "$here/docs"
QT_QPA_PLATFORM=offscreen ZRN_SCREENSHOT_DIR="$here/docs" \
    "$build/tests/test_windows_panel" --gtest_filter='Screenshots.*'
ls -l "$here/docs/main-window.png" "$here/docs/trace-window.png"

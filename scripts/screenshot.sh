#!/bin/sh
# Pictures of the main window, the trace window and the capture window for the README, taken from
# an offscreen run against the simulated instrument (loopback only):
#   scripts/screenshot.sh [build-folder]
# writes docs/main-window.png, docs/trace-window.png and docs/capture-window.png.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target test_windows_panel test_windows_views
mkdir -p "$here/docs"
QT_QPA_PLATFORM=offscreen ZRN_SCREENSHOT_DIR="$here/docs" \
    "$build/tests/test_windows_panel" --gtest_filter='Screenshots.*'
QT_QPA_PLATFORM=offscreen ZRN_SCREENSHOT_DIR="$here/docs" \
    "$build/tests/test_windows_views" --gtest_filter='Capture.WindowPaints*'
ls -l "$here/docs/main-window.png" "$here/docs/trace-window.png" "$here/docs/capture-window.png"

#!/usr/bin/env bash
# Runs Calvendor_VX against the simulated instrument: installs what is missing,
# builds into build-demo, starts zrn-sim on a loopback address with mapped ports,
# prepares the entry "Demo" in a demo application folder and opens it with
# "Calvendor_VX -conf Demo.ini". The simulator stops when the program ends.
#
#   scripts/demo.sh --teaching   runs the teaching edition Marvilette instead:
#   zrn-sim exposes the instrument on the virtual USB bus only (a folder of the
#   build, ZRN_VIRTUAL_USB_DIR) and Marvilette starts on it, with a data file
#   of defaults prepared by zrn_prepare_teaching.
#
# Settings: ZRN_DEMO_ADDRESS (default 127.0.0.23), ZRN_DEMO_MODEL (ZRN40),
# ZRN_DEMO_COMMAND_PORT (12323), ZRN_DEMO_TRACE_PORT (12380).
set -euo pipefail
teaching=0
for arg in "$@"; do
  case "$arg" in
    --teaching) teaching=1 ;;
    *) echo "usage: scripts/demo.sh [--teaching]" >&2; exit 2 ;;
  esac
done
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-demo"
address="${ZRN_DEMO_ADDRESS:-127.0.0.23}"
model="${ZRN_DEMO_MODEL:-ZRN40}"
cport="${ZRN_DEMO_COMMAND_PORT:-12323}"
tport="${ZRN_DEMO_TRACE_PORT:-12380}"

case "$address" in
  127.*) ;;
  *) echo "demo: the simulated instrument stays on loopback (127.x.x.x), not $address" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DZRN_BENCH=OFF >/dev/null

if [ "$teaching" -eq 1 ]; then
  cmake --build "$build" --target Marvilette zrn-sim zrn_prepare_teaching zrn_resources
  export XDG_DATA_HOME="$build/demo-data"
  export ZRN_VIRTUAL_USB_DIR="$build/demo-usb"
  mkdir -p "$XDG_DATA_HOME/Marvilette" "$ZRN_VIRTUAL_USB_DIR"
  # Not a first run (English), and a data file of defaults.
  "$build/zrn_prepare_teaching" >/dev/null
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "demo: no display found, the windows are drawn offscreen (stop with Ctrl+C)" >&2
    export QT_QPA_PLATFORM=offscreen
  fi
  as_plain_user=()
  if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    as_plain_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 777 "$ZRN_VIRTUAL_USB_DIR"
  fi
  "${as_plain_user[@]}" "$build/zrn-sim" --no-tcp --usb --usb-dir "$ZRN_VIRTUAL_USB_DIR" --model "$model" &
  sim_pid=$!
  stop_sim() { kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; }
  trap stop_sim EXIT
  for _ in $(seq 1 50); do
    if ls "$ZRN_VIRTUAL_USB_DIR"/*.usb >/dev/null 2>&1; then break; fi
    if ! kill -0 "$sim_pid" 2>/dev/null; then echo "demo: zrn-sim did not start" >&2; exit 1; fi
    sleep 0.1
  done
  echo "demo: Marvilette on the simulated $model on the virtual USB bus (close the main window to end)"
  cd "$build"
  set +e
  "$build/Marvilette"
  status=$?
  set -e
  exit $status
fi

cmake --build "$build" --target Calvendor_VX zrn-sim zrn_prepare_entry zrn_resources

# A demo application folder of its own, so a real installation is left alone.
export XDG_DATA_HOME="$build/demo-data"
mkdir -p "$XDG_DATA_HOME"
export ZRN_TCP_PORT_MAP="23=$cport,80=$tport"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display found, the windows are drawn offscreen (stop with Ctrl+C)" >&2
  export QT_QPA_PLATFORM=offscreen
fi

# The simulator needs no privileges (ports above 1024): under root it runs as nobody.
as_plain_user=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  as_plain_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
ip_setting="$(echo "$address" | awk -F. '{printf "%03d.%03d.%03d.%03d", $1, $2, $3, $4}')"
"${as_plain_user[@]}" "$build/zrn-sim" --address "$address" --command-port "$cport" --trace-port "$tport" \
  --model "$model" --ip "$ip_setting" &
sim_pid=$!
stop_sim() { kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; }
trap stop_sim EXIT

# Wait until the simulator listens.
for _ in $(seq 1 50); do
  if ss -ltnH "src $address:$cport" 2>/dev/null | grep -q .; then break; fi
  if ! kill -0 "$sim_pid" 2>/dev/null; then echo "demo: zrn-sim did not start" >&2; exit 1; fi
  sleep 0.1
done

"$build/zrn_prepare_entry" Demo --ip "$address" --model "$model" >/dev/null
echo "demo: Calvendor_VX connected to the simulated $model at $address (close the main window to end)"
cd "$build"
set +e
"$build/Calvendor_VX" -conf Demo.ini
status=$?
set -e
exit $status

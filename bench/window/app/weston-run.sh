#!/usr/bin/env bash
# Runs a command as a Qt client of a private Weston compositor on its headless back end, as
# xvfb-run does for X: a runtime folder of its own (mode 0700), a socket of its own, no panel,
# the pixman renderer; Weston stops when the command ends, whose exit status is passed on.
#
#   bench/window/app/weston-run.sh [-s WIDTHxHEIGHT] COMMAND [ARGUMENT...]
set -euo pipefail

size=1600x1200
if [ "${1:-}" = -s ]; then
  size=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [-s WIDTHxHEIGHT] COMMAND [ARGUMENT...]" >&2; exit 2; }
command -v weston > /dev/null || { echo "$0: weston is not installed (Debian: weston)" >&2; exit 2; }

runtime=$(mktemp -d -t weston-run-XXXXXX)
socket=wayland-run-$$
weston=
finish() {
  if [ -n "$weston" ]; then
    kill "$weston" 2> /dev/null || true
    wait "$weston" 2> /dev/null || true
  fi
  rm -rf "$runtime"
}
trap finish EXIT

cat > "$runtime/weston.ini" << 'INI'
[core]
idle-time=0
[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
[input-method]
path=
INI
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
  weston --backend=headless-backend.so --use-pixman --idle-time=0 --socket="$socket" \
  --config="$runtime/weston.ini" --log="$runtime/weston.log" \
  --width="${size%x*}" --height="${size#*x}" > /dev/null 2>&1 &
weston=$!
for _ in $(seq 150); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston" 2> /dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "$0: weston did not start:" >&2
  cat "$runtime/weston.log" >&2 || true
  exit 2
fi

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  "$@" || status=$?
exit "$status"

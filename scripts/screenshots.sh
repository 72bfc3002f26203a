#!/usr/bin/env bash
# Takes the user manual's screenshots from the real program and the stand-in device under Xvfb,
# so that they show what the program shows today. Writes PNGs into doc/user/images/.
#   scripts/screenshots.sh [BUILD_DIR]      (default: build; built first when the programs are missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out=doc/user/images
program="$build/bin/ring-etest"

for tool in Xvfb xdpyinfo xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
if [ ! -x "$program" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j"$(nproc)" --target ring-etest
fi
mkdir -p "$out"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses: no lock file and no socket.
display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 2000x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The window's id, once it is mapped, by its exact caption.
window_of() {
  local id
  for _ in $(seq 300); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)" && [ -n "$id" ] &&
      { echo "$id"; return; }
    sleep 0.1
  done
  echo "screenshots: no window \"$1\"" >&2
  return 1
}

# Xvfb runs no window manager: a window is its own frame, so its picture is the window; a
# third argument cuts that many pixels off its bottom.
shoot() {
  import -window "$1" "$work/shot.png"
  [ -n "${3:-}" ] && convert "$work/shot.png" -gravity south -chop 0x"$3" +repage "$work/shot.png"
  convert "$work/shot.png" -strip -colors 256 PNG8:"$out/$2.png"
  echo "screenshots: $out/$2.png"
}

# A click at a point of the window, in its own coordinates.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The stand-in is the build's own library beside the program.
"$program" --device-library stand-in >"$work/program.log" 2>&1 &
pids+=($!)
main="$(window_of 'ADC Bulk Continuous "Ring" E-Test')"
sleep 1
shoot "$main" main-window-idle

# The controls' places are the window's fixed layout. Port A as inputs, then as outputs with
# bit 0 clicked low, and DAC 0 one page up: the port and DAC boxes, one above the other.
click "$main" 256 256
sleep 1.5
import -window "$main" -crop 460x230+235+190 +repage "$work/port-input.png"
click "$main" 256 272
click "$main" 596 260
click "$main" 600 340
sleep 0.5
import -window "$main" -crop 460x230+235+190 +repage "$work/port-output.png"
convert "$work/port-input.png" "$work/port-output.png" -append -strip -colors 256 \
  PNG8:"$out/port-a-and-dacs.png"
echo "screenshots: $out/port-a-and-dacs.png"

# "Do 30722 Hz Setup", then Start.
click "$main" 608 60
click "$main" 116 98
sleep 3
shoot "$main" main-window-31k

# Xvfb runs no window manager: the keyboard goes where focus is set.
xdotool windowfocus --sync "$main" key ctrl+m
monitor="$(window_of 'Stream Monitor')"
sleep 3
# Without its last line, which names the library file by this checkout's path.
shoot "$monitor" stream-monitor 34

# End, then the Board Test window (Ctrl+T), idle: a run would drive the outputs.
click "$main" 116 123
xdotool windowfocus --sync "$main" key ctrl+t
board="$(window_of 'Board Test')"
sleep 1
shoot "$board" board-test

# The recording viewer alone on a recording the twin makes with an overrun (the stand-in's
# ring of 20000 scans and its fifth read 1.5 s late): the whole recording, zoomed into the gap
# (G), and zoomed in to single samples.
VORTAQ_TEST_RING_SCANS=20000 VORTAQ_TEST_STALL=5:1500 "$build/bin/ring-etest-cli" --preset 31k \
  --ramp-channel 2 --record "$work/gap.h5" --seconds 3 >"$work/twin.log" 2>&1 || true
"$program" --view "$work/gap.h5" >"$work/viewer.log" 2>&1 &
pids+=($!)
viewer="$(window_of 'gap.h5 - Recording Viewer')"
sleep 1.5
# A click in the traces gives them the keys and puts the active cursor there: A before the gap,
# then B after it.
xdotool mousemove --window "$viewer" 640 400 click 1
xdotool windowfocus --sync "$viewer" key b
xdotool mousemove --window "$viewer" 1330 400 click 1
sleep 1
shoot "$viewer" viewer-whole
xdotool windowfocus --sync "$viewer" key g
sleep 1
shoot "$viewer" viewer-gap
# To the start and zoomed in about the middle, again and again: single samples of the start, on
# volts fitted to them (Ctrl+D).
for _ in $(seq 12); do xdotool windowfocus --sync "$viewer" key Home key Up; done
xdotool windowfocus --sync "$viewer" key Home key ctrl+d
sleep 1
shoot "$viewer" viewer-samples

#!/usr/bin/env bash
# Runs the readings benchmark under Xvfb and under Weston's headless compositor in turns, so
# that both see the same machine, and prints the medians of each display's figures with their
# spread (lowest and highest). Turns alternate which display goes first.
#
#   bench/window/app/xvfb-weston-turns.sh TURNS READINGS_BENCH [OPTION...] [PRESET...]
#   e.g. bench/window/app/xvfb-weston-turns.sh 9 build/bin/readings_bench --seconds 4 --timer-seconds 3 startup
#
# Every line the benchmark prints is passed on, after the turn and display it came from.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 TURNS READINGS_BENCH [OPTION...] [PRESET...]" >&2; exit 2; }
turns=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp -t xvfb-weston-turns-XXXXXX)
trap 'rm -f "$log"' EXIT

run() { # display turn command...
  local display=$1 turn=$2
  shift 2
  if [ "$display" = xvfb ]; then
    xvfb-run -a -s '-screen 0 1600x1200x24' "$@"
  else
    "$here/weston-run.sh" -s 1600x1200 "$@"
  fi | sed "s/^/turn $turn $display: /" | tee -a "$log"
}

for turn in $(seq "$turns"); do
  if [ $((turn % 2)) -eq 1 ]; then order="xvfb weston"; else order="weston xvfb"; fi
  for display in $order; do
    run "$display" "$turn" "$@"
  done
done

python3 - "$log" << 'PY'
import re, statistics, sys
from collections import defaultdict

figures = defaultdict(list)  # (platform, what) -> values
patterns = {
    "bare panel us/tick": r"bare-panel .* \(([\d.]+) us/tick\)",
    "empty timer ticks/s": r"of empty 1 ms timer ([\d.]+)/s",
    "polls/s": r"polls/s=([\d.]+)",
    "% of empty timer": r"polls/s=[\d.]+ \(([\d.]+)% of empty",
    "us/poll": r"\(([\d.]+) us/poll",
    "x bare panel cpu/tick": r"us/poll, ([\d.]+) of the bare panel",
    "cpu % of a core": r"caught-up=\S+ cpu=([\d.]+)%",
}
for line in open(sys.argv[1]):
    m = re.search(r": readings (\S+) (?:preset=(\S+)|bare-panel)", line)
    if not m:
        continue
    platform, preset = m.group(1), m.group(2) or "-"
    for what, pattern in patterns.items():
        v = re.search(pattern, line)
        if v:
            figures[(platform, preset, what)].append(float(v.group(1)))

print("medians over the turns [lowest, highest]:")
for (platform, preset, what), values in sorted(figures.items()):
    print(f"  {platform:8} {preset:8} {what:22} {statistics.median(values):10.2f}"
          f"  [{min(values):.2f}, {max(values):.2f}]  n={len(values)}")
PY

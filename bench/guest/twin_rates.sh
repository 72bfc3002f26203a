#!/usr/bin/env bash
# Scans the command-line twin delivers on the comedi build in the test guest (qemu, one emulated
# CPU), against the rate: for each rate, the median and the lowest and highest over several runs
# of the scans, of scans per second of the run, and of their share of the board's real rate.
# Not part of the test command. After the normal build:
#
#   bench/guest/twin_rates.sh [--build DIR] [--runs N] [--seconds S] [RATE...]
#
# defaults: --build build, 5 runs of 5 s at 10000 30722 50000 100000 Hz, 3 channels. The guest's
# kernel is prepared in DIR/guest (tests/guest/prepare.sh) and booted by tests/guest/run.sh; each
# run's figures are kept in DIR/guest/results/bench-twin-rates/runs.tsv.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=build runs=5 seconds=5
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -*) echo "usage: twin_rates.sh [--build DIR] [--runs N] [--seconds S] [RATE...]" >&2; exit 2 ;;
    *) break ;;
  esac
done
rates=("$@")
[ ${#rates[@]} -gt 0 ] || rates=(10000 30722 50000 100000)
for n in "$runs" "$seconds" "${rates[@]}"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "twin_rates.sh: not a whole number: $n" >&2; exit 2; }
done
build=$(cd "$build" && pwd)
twin=$build/bin/ring-etest-cli
[ -x "$twin" ] || { echo "twin_rates.sh: no $twin: build first" >&2; exit 2; }

"$source_dir/tests/guest/prepare.sh" "$build/guest"
results=$build/guest/results/bench-twin-rates
limit=$((${#rates[@]} * runs * (seconds + 10) + 120))
# The guest's console goes to standard error; the figures to standard output.
status=0
(cd "$build" && export GUEST_SOURCE_DIR=$source_dir GUEST_BUILD_DIR=$build \
  GUEST_TARGET_ring_etest_cli=$twin &&
  "$source_dir/tests/guest/run.sh" --share "$source_dir" --share "$build" "$build/guest" \
    "$results" "$limit" "$here/twin_rates_guest.sh" "$runs" "$seconds" "${rates[@]}") >&2 ||
  status=$?
[ -s "$results/runs.tsv" ] || exit "$((status ? status : 1))"

python3 - "$results/runs.tsv" "$runs" "$seconds" <<'PY'
import csv, statistics, sys

path, runs, seconds = sys.argv[1], sys.argv[2], sys.argv[3]
by_rate = {}
with open(path, newline="") as f:
    for row in csv.DictReader(f, delimiter="\t"):
        by_rate.setdefault(row["rate"], []).append(row)

def spread(values, fmt):
    return "%s [%s, %s]" % (fmt % statistics.median(values), fmt % min(values), fmt % max(values))

for rate, rows in by_rate.items():
    ok = [r for r in rows if r["scans"] != "-" and r["seconds"] != "-"]
    real = float(rows[0]["realRateHz"])
    scans = [int(r["scans"]) for r in ok]
    per_s = [int(r["scans"]) / float(r["seconds"]) for r in ok]
    share = [100.0 * p / real for p in per_s]
    lost = sum(int(r["scansLost"]) for r in ok)
    overruns = sum(int(r["overruns"]) for r in ok)
    breaks = "-" if any(r["rampBreaks"] == "-" for r in ok) else sum(int(r["rampBreaks"]) for r in ok)
    failed = sum(r["exit"] != "0" for r in rows)
    print("twin %6s Hz (real %.2f Hz) %s x %s s: scans %s, scans/s %s, %% of real rate %s; "
          "lost %d, overruns %d, ramp breaks %s, failed runs %d"
          % (rate, real, len(rows), seconds, spread(scans, "%d"), spread(per_s, "%.1f"),
             spread(share, "%.2f"), lost, overruns, breaks, failed))
PY
exit "$status"

#!/usr/bin/env bash
# twin_rates_guest.sh RUNS SECONDS RATE...: runs in the test guest for twin_rates.sh. The twin on
# the comedi build at each RATE, RUNS times for SECONDS, channel 0's sawtooth at one step a scan;
# one line a run in $GUEST_RESULTS/runs.tsv.
set -euo pipefail
source_dir=${GUEST_SOURCE_DIR:?set by twin_rates.sh}
. "$source_dir/tests/guest/guest-lib.sh"
cli=${GUEST_TARGET_ring_etest_cli:?set by twin_rates.sh}
checker=$source_dir/tests/guest/comedi_cli_check.py
wrap=65534
runs=$1 seconds=$2
shift 2

declare -A S
# load JSON_LINES: the twin's summary into S.
load() {
  S=()
  local key value
  while IFS=$'\t' read -r key value; do
    S[$key]=$value
  done < <(/usr/bin/python3 "$checker" summary "$1" || true)
}

out=$GUEST_RESULTS/runs.tsv
printf 'rate\trealRateHz\tseconds\tscans\tscansLost\toverruns\trampBreaks\texit\n' >"$out"
json=$GUEST_RESULTS/twin.json
for rate in "$@"; do
  # The real rate first, for a sawtooth that steps once a scan where the period is whole us.
  "$cli" --device-library comedi --json --rate "$rate" --channels 3 --reads 1 >"$json" || true
  load "$json"
  real=${S[realRateHz]:-}
  period_us=$(awk -v r="$real" 'BEGIN { if (r > 0) { p = 1e6 / r; if (p == int(p)) print p } }')
  ramp=()
  if [ -n "$period_us" ]; then
    reload_comedi_test 10000000 $((wrap * period_us))
    ramp=(--ramp-channel 0)
  fi
  for ((run = 1; run <= runs; run++)); do
    rc=0
    "$cli" --device-library comedi --json --rate "$rate" --channels 3 --seconds "$seconds" \
      "${ramp[@]}" >"$json" 2>"$GUEST_RESULTS/twin.err" || rc=$?
    load "$json"
    breaks=-
    [ ${#ramp[@]} -gt 0 ] && breaks=${S[counters.rampBreaks]:--}
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$rate" "${real:--}" "${S[seconds]:--}" \
      "${S[counters.scans]:--}" "${S[scansLost]:--}" "${S[counters.overruns]:--}" "$breaks" \
      "$rc" | tee -a "$out"
  done
done

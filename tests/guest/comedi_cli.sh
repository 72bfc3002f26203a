#!/usr/bin/env bash
# Runs in the guest: the command-line twin on the comedi build of the device library against
# comedi_test. The sawtooth on channel 0 is set to one converter step a scan (period = 65534 scan
# periods: it counts 0 to 65533 and wraps), so the twin's ramp check counts every lost scan.
# Each case prints its name, every failed expectation and its outcome; the script runs them all
# and exits 1 if any failed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/guest-lib.sh"

cli=${GUEST_TARGET_ring_etest_cli:?the twin is not among the DEPENDS targets}
read_input=${GUEST_TARGET_comedi_read_input:?comedi_read_input is not among the DEPENDS targets}
library=${GUEST_TARGET_comedi:?comedi is not among the DEPENDS targets}
python=/usr/bin/python3 # Debian's, with h5py
checker=$here/comedi_cli_check.py
board=/sys/class/comedi/comedi0
out=$GUEST_RESULTS
amplitude_uv=10000000 # +-10 V: the sawtooth spans the whole +-10 V range
wrap=65534

board_value() { cat "$board/$1" 2>/dev/null || echo "(unreadable $1)"; }

# --- cases and expectations -------------------------------------------------------------------

case_name=
case_failures=0
case_start=
failed_cases=()

case_begin() {
  case_name=$1 case_failures=0 case_start=$(guest_elapsed)
  guest_log "CASE $case_name"
}
case_end() {
  local took
  took=$(awk -v a="$case_start" -v b="$(guest_elapsed)" 'BEGIN { printf "%.2f", b - a }')
  if [ "$case_failures" -eq 0 ]; then
    guest_log "CASE $case_name: passed (${took} s guest time)"
  else
    guest_log "CASE $case_name: FAILED, $case_failures expectations unmet (${took} s guest time)"
    failed_cases+=("$case_name")
  fi
}
unmet() { # WHAT EXPECTED SEEN
  guest_log "  FAILED $case_name: $1: expected $2, saw $3"
  case_failures=$((case_failures + 1))
}
is_number() { [[ $1 =~ ^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$ ]]; }
expect_eq() { [ "$3" = "$2" ] || unmet "$1" "$2" "${3:-(nothing)}"; }
expect_num() { # WHAT OP EXPECTED SEEN; OP: == (relative 1e-12), >=, >
  local what=$1 op=$2 want=$3 seen=$4
  if ! is_number "$seen" || ! is_number "$want"; then
    unmet "$what" "$op $want" "${seen:-(nothing)}"
  elif ! awk -v s="$seen" -v w="$want" -v op="$op" 'BEGIN {
      if (op == "==") ok = (s - w <= 1e-12 * (w < 0 ? -w : w) && w - s <= 1e-12 * (w < 0 ? -w : w))
      else if (op == ">=") ok = (s >= w)
      else ok = (s > w)
      exit !ok }'; then
    unmet "$what" "$op $want" "$seen"
  fi
}

# --- the twin ---------------------------------------------------------------------------------

declare -A S # the last run's summary, flattened: S[counters.scans], S[gaps.0.count], ...
twin_pid='' twin_rc='' twin_json='' twin_err=''

twin_start() { # NAME ARGS...: the twin on the comedi build in the background, output to NAME.*
  local name=$1
  shift
  twin_json=$out/$name.json twin_err=$out/$name.err
  "$cli" --device-library comedi --json "$@" >"$twin_json" 2>"$twin_err" &
  twin_pid=$!
}
# Waits until the twin has written its first health object: the run is on and reading. Only the
# guest's own limit bounds the wait; the twin ending first is the failure.
twin_wait_reading() {
  while kill -0 "$twin_pid" 2>/dev/null; do
    grep -q '"type":"health"' "$twin_json" 2>/dev/null && return 0
    sleep 0.1
  done
  grep -q '"type":"health"' "$twin_json" 2>/dev/null && return 0
  unmet "the twin reading" "a health object before it ended" \
    "none (stderr: $(tail -c 300 "$twin_err"))"
  return 1
}
twin_finish() { # waits for the twin and loads its summary into S
  twin_rc=0
  wait "$twin_pid" || twin_rc=$?
  S=()
  local key value
  while IFS=$'\t' read -r key value; do
    S[$key]=$value
  done < <("$python" "$checker" summary "$twin_json" 2>>"$twin_err" || true)
  if [ ${#S[@]} -eq 0 ]; then
    unmet "the twin's summary" "a summary object" "none (exit $twin_rc, stderr: $(tail -c 300 "$twin_err"))"
  fi
}
twin_run() { # NAME ARGS...
  twin_start "$@"
  twin_finish
}
twin_figures() {
  guest_log "  twin exit $twin_rc: scans ${S[counters.scans]:-?} in ${S[seconds]:-?} s," \
    "realRateHz ${S[realRateHz]:-?}, scansLost ${S[scansLost]:-?}," \
    "overruns ${S[counters.overruns]:-?}, rampBreaks ${S[counters.rampBreaks]:-?}," \
    "gaps ${S[gaps.#]:-?}${S[gaps.0.count]:+ (first: ${S[gaps.0.count]} scans from ${S[gaps.0.firstScan]}, ${S[gaps.0.cause]}, exact ${S[gaps.0.exact]})}"
}

# The sawtooth at one converter step per scan of SCAN_PERIOD_US.
reload_ramp() {
  local scan_period_us=$1
  reload_comedi_test "$amplitude_uv" $((wrap * scan_period_us)) ||
    unmet "comedi_test reloaded" "period $((wrap * scan_period_us)) us" "the reload failing"
}

# A run of SECONDS at the board's real rate REAL_HZ that the ramp check found whole: every scan
# delivered, in order, none twice, each read whole; it exits with RC (default 0: passed). How
# many scans that is depends on the machine's pace, so bench/guest/twin_rates.sh measures it.
expect_clean_ramp_run() {
  local real_hz=$1 seconds=$2 rc=${3:-0}
  expect_eq "exit status" "$rc" "$twin_rc"
  if [ "$rc" = 0 ]; then expect_eq "verdict" passed "${S[verdict.result]:-}"; fi
  expect_eq "library in use" "$(realpath "$library")" \
    "$(realpath -m "${S[library]:-none}")"
  expect_num "start code" == 0 "${S[start.code]:-}"
  expect_num "realRateHz" == "$real_hz" "${S[realRateHz]:-}"
  expect_num "ramp channel" == 0 "${S[settings.rampChannel]:-}"
  expect_num "scans" '>' 0 "${S[counters.scans]:-}"
  expect_num "scansLost" == 0 "${S[scansLost]:-}"
  expect_num "gaps" == 0 "${S[gaps.#]:-}"
  expect_num "rampBreaks" == 0 "${S[counters.rampBreaks]:-}"
  expect_num "rampRepeats" == 0 "${S[counters.rampRepeats]:-}"
  expect_num "rampUnreadable" == 0 "${S[counters.rampUnreadable]:-}"
  expect_num "overruns" == 0 "${S[counters.overruns]:-}"
  expect_num "emptyReads" == 0 "${S[counters.emptyReads]:-}"
  local reads=${S[counters.reads]:-} timeouts=${S[counters.timeouts]:-} whole=none
  local per_read=${S[settings.scansPerRead]:-}
  if [[ $reads =~ ^[0-9]+$ && $timeouts =~ ^[0-9]+$ && $per_read =~ ^[0-9]+$ ]]; then
    whole=$(((reads - timeouts) * per_read))
  fi
  expect_num "scans (scansPerRead x the reads that did not time out)" == "$whole" \
    "${S[counters.scans]:-}"
  expect_num "the run's seconds (it ends once they are up)" '>=' "$seconds" "${S[seconds]:-}"
  expect_num "end code" == 0 "${S[end.code]:-}"
}

# --- 1. whole streams at several rates --------------------------------------------------------

# rate, seconds, the scan period the driver runs (whole microseconds, rounded to the nearest)
ramp_rows=(
  "10000 20 100"
  "100000 10 10"
  "30722 5 33" # 32.55 us asked: the board runs 30303.03 Hz
)
for row in "${ramp_rows[@]}"; do
  read -r rate seconds period_us <<<"$row"
  real_hz=$(awk -v p="$period_us" 'BEGIN { printf "%.17g", 1e6 / p }')
  case_begin "whole ramp at $rate Hz x 3 channels for $seconds s"
  reload_ramp "$period_us"
  buffer_before=$(board_value read_buffer_kb)
  twin_start "ramp-$rate" --rate "$rate" --channels 3 --seconds "$seconds" --ramp-channel 0
  buffer_during=
  if twin_wait_reading; then
    buffer_during=$(board_value read_buffer_kb)
  fi
  twin_finish
  buffer_after=$(board_value read_buffer_kb)
  twin_figures
  expect_clean_ramp_run "$real_hz" "$seconds"
  case_end

  if [ "$rate" = 10000 ]; then
    case_begin "kernel buffer size put back after the run"
    guest_log "  read_buffer_kb: $buffer_before before, ${buffer_during:-?} during, $buffer_after after"
    expect_eq "read_buffer_kb during the run (the library's: the maximum)" \
      "$(board_value max_read_buffer_kb)" "$buffer_during"
    expect_eq "read_buffer_kb after the run" "$buffer_before" "$buffer_after"
    case_end
  fi
done

# --- 2. an overrun while the twin is stopped --------------------------------------------------

# 1 s of scans at 10 kHz x 3 channels is 60 kB: more than the buffer holds, however fast the
# machine. The run is counted in reads, so it cannot end before the stop. A machine that falls
# behind again afterwards adds an overrun of its own: each must be counted as exactly.
case_begin "an exact overrun gap after the twin is stopped for 1 s with a 32 KiB buffer"
reload_ramp 100
max_before=$(board_value max_read_buffer_kb)
echo 32 >"$board/max_read_buffer_kb" || unmet "max_read_buffer_kb set" 32 "the write failing"
twin_start stopped --rate 10000 --channels 3 --reads 40000 --ramp-channel 0
if twin_wait_reading; then
  sleep 1
  guest_log "  stopping the twin for 1 s"
  kill -STOP "$twin_pid" || unmet "the twin stopped" "SIGSTOP delivered" "kill failing"
  sleep 1
  kill -CONT "$twin_pid" || true
fi
twin_finish
echo "$max_before" >"$board/max_read_buffer_kb" ||
  unmet "max_read_buffer_kb put back" "$max_before" "the write failing"
twin_figures
expect_eq "exit status (scans lost)" 4 "$twin_rc"
expect_num "overruns" '>=' 1 "${S[counters.overruns]:-}"
expect_num "gaps (one an overrun)" == "${S[counters.overruns]:-none}" "${S[gaps.#]:-}"
expect_num "gaps not listed" == 0 "${S[gapsNotListed]:-}"
gaps=${S[gaps.#]:-0} lost_in_gaps=0
[[ $gaps =~ ^[0-9]+$ ]] || gaps=0
for ((g = 0; g < gaps; g++)); do
  expect_eq "gap $g's cause" overrun "${S[gaps.$g.cause]:-}"
  expect_eq "gap $g counted on the ramp (exact)" true "${S[gaps.$g.exact]:-}"
  count=${S[gaps.$g.count]:-}
  expect_num "gap $g's scans" '>' 0 "$count"
  [[ $count =~ ^[0-9]+$ ]] && lost_in_gaps=$((lost_in_gaps + count))
done
if [ "$gaps" -gt 1 ]; then
  guest_log "  $((gaps - 1)) more overruns: the machine fell behind"
fi
expect_num "rampBreaks" == 0 "${S[counters.rampBreaks]:-}"
expect_num "scansLost (the gaps' scans: no loss beside them)" == "$lost_in_gaps" \
  "${S[scansLost]:-}"
expect_eq "lostExact" true "${S[lostExact]:-}"
expect_num "reads" == 40000 "${S[counters.reads]:-}"
case_end

# --- 3. the analog outputs, read back ---------------------------------------------------------

# Counts 0 to 65535 are 0 to 5 V on the board's +-5 V output range:
# raw = (counts * 5 / 65535 + 5) / 10 * 65535 = (counts + 65535) / 2. For even counts that is a
# half, where either neighbour is right.
expected_raw() {
  local twice=$(($1 + 65535))
  if ((twice % 2)); then
    echo "$((twice / 2)) $((twice / 2 + 1))"
  else
    echo "$((twice / 2))"
  fi
}
case_begin "--dac0 and --dac1 read back on input channels 0 and 1"
# dac0 dac1; each row changes both outputs from the row before
dac_rows=("0 65535" "1000 32768" "32768 1000" "65535 0" "1 40001")
for row in "${dac_rows[@]}"; do
  read -r dac0 dac1 <<<"$row"
  twin_run "dac-$dac0-$dac1" --rate 10000 --channels 3 --reads 1 --dac0 "$dac0" --dac1 "$dac1"
  expect_eq "exit status with --dac0 $dac0 --dac1 $dac1" 0 "$twin_rc"
  if grep -q 'setting DAC' "$twin_err"; then
    unmet "setting the DACs" "no warning" "$(grep 'setting DAC' "$twin_err" | head -n2)"
  fi
  seen=()
  for channel in 0 1; do
    counts=$dac0
    [ "$channel" = 1 ] && counts=$dac1
    raw=$("$read_input" "$channel" 2>&1) || raw="error: $raw"
    seen+=("$raw")
    want=$(expected_raw "$counts")
    if ! [[ " $want " == *" $raw "* ]]; then
      unmet "raw of input $channel after --dac$channel $counts" "${want// / or }" "$raw"
    fi
  done
  guest_log "  --dac0 $dac0 --dac1 $dac1: raw ${seen[0]} and ${seen[1]}"
done
case_end

# --- 4. a recording of the ramp -----------------------------------------------------------------

# At 20 kHz the ramp wraps every 3.3 s, so 5 s hold at least one wrap.
case_begin "--record of 5 s at 20000 Hz holds every scan of a whole ramp"
reload_ramp 50
recording=$out/ramp-20k.h5
rm -f "$recording"
twin_run record --rate 20000 --channels 3 --seconds 5 --ramp-channel 0 --record "$recording"
twin_figures
expect_eq "recording error" null "${S[recording.error]:-}"
# A writer left behind by a busy machine drops reads rather than hold up the run: the file is
# then incomplete and the run fails with exit 5, naming them; the checker below finds their
# scans in the file's gaps.
if [ "${S[recording.droppedReads]:-}" = 0 ]; then
  expect_clean_ramp_run 20000 5
  expect_num "scans the recorder wrote (the summary's scans)" == "${S[counters.scans]:-none}" \
    "${S[recording.scans]:-}"
else
  guest_log "  the recorder dropped ${S[recording.droppedReads]:-?} reads"
  expect_clean_ramp_run 20000 5 5
  reason=${S[verdict.reasons.0]:-}
  [[ $reason == *" ${S[recording.droppedReads]:-?} reads ("*"/gaps table"* ]] ||
    unmet "the verdict's reason" "the reads dropped and the file's /gaps table" "${reason:-(none)}"
fi
if [ -n "${S[counters.scans]:-}" ]; then
  if verdict=$("$python" "$checker" ramp "$recording" 0 "$wrap" "${S[counters.scans]}" 2>&1); then
    guest_log "  recording: $verdict"
  else
    unmet "the recording, read with h5py" "a whole ramp" "$verdict"
  fi
fi
case_end

# ----------------------------------------------------------------------------------------------

if [ ${#failed_cases[@]} -eq 0 ]; then
  guest_log "comedi_cli: every case passed"
  exit 0
fi
guest_log "comedi_cli: ${#failed_cases[@]} cases failed:"
for c in "${failed_cases[@]}"; do
  guest_log "  $c"
done
exit 1

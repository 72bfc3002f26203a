#!/usr/bin/env bash
# Runs in the guest: the simulated board is there and answers, it reloads with other
# parameters, the results share takes writes and the host's files are readable but not writable.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/guest-lib.sh"

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    guest_log "ok: $what"
  else
    guest_log "FAILED: $what"
    failures=$((failures + 1))
  fi
}
board_info() {
  comedi_board_info /dev/comedi0 >"$GUEST_RESULTS/$1" 2>&1 &&
    grep -q 'comedi_test' "$GUEST_RESULTS/$1"
}
param_is() { [ "$(cat "/sys/module/comedi_test/parameters/$1" 2>/dev/null)" = "$2" ]; }
root_read_only() { ! touch /etc/.guest-write-probe 2>/dev/null; }
results_writable() {
  echo probe >"$GUEST_RESULTS/.write-probe" && [ "$(cat "$GUEST_RESULTS/.write-probe")" = probe ] &&
    rm "$GUEST_RESULTS/.write-probe"
}
work_readable() { [ -r "${BASH_SOURCE[0]}" ] && ls /work >/dev/null && head -c1 "$0" >/dev/null; }

check "/dev/comedi0 is a character device" test -c /dev/comedi0
check "comedi_board_info reads the board" board_info board_info.txt
check "comedi_test reloads with amplitude 10 V and period 655340 us" \
  reload_comedi_test 10000000 655340
check "/dev/comedi0 is back" test -c /dev/comedi0
if [ -d /sys/module/comedi_test/parameters ]; then
  check "the new amplitude is in effect" param_is amplitude 10000000
  check "the new period is in effect" param_is period 655340
fi
check "comedi_board_info reads the reloaded board" board_info board_info-reloaded.txt
check "the results share is writable" results_writable
check "/work is readable" work_readable
check "the host's root is read-only" root_read_only
check "/tmp is writable" touch /tmp/.probe

guest_log "smoke: $failures failed"
[ $failures -eq 0 ]

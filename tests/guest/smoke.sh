#!/usr/bin/env bash
# Runs in the guest: the simulated board is there and answers, it reloads with other
# parameters, the results share takes writes, the checkout and the build folder are there through
# their shares wherever they are, and the host's files are readable but not writable.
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
results_writable() {
  echo probe >"$GUEST_RESULTS/.write-probe" && [ "$(cat "$GUEST_RESULTS/.write-probe")" = probe ] &&
    rm "$GUEST_RESULTS/.write-probe"
}
source_dir=${GUEST_SOURCE_DIR:?not set by add_guest_test}
build_dir=${GUEST_BUILD_DIR:?not set by add_guest_test}
readable() { [ -r "$1" ] && head -c1 "$1" >/dev/null; }
read_only() { ! touch "$1/.guest-write-probe" 2>/dev/null; }
own_share() { [[ $(findmnt -n -o FSTYPE,SOURCE --target "$1") =~ ^9p\ +share[0-9]+$ ]]; }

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
check "the checkout is readable at $source_dir" readable "$source_dir/CMakeLists.txt"
check "the build folder is readable at $build_dir" readable "$build_dir/CMakeCache.txt"
check "the checkout is on a share of its own" own_share "$source_dir"
check "the build folder is on a share of its own" own_share "$build_dir"
check "the checkout is read-only" read_only "$source_dir"
check "the host's root is read-only" read_only /etc
check "/tmp is writable" touch /tmp/.probe

guest_log "smoke: $failures failed"
[ $failures -eq 0 ]

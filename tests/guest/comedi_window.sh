#!/usr/bin/env bash
# Runs in the guest: the window's end-to-end test on the comedi build, each test in a process of
# its own (the accessibility library binds to one desktop for the life of a process), against
# comedi_test reloaded so that channel 0's sawtooth steps one count per 33 us scan.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/guest-lib.sh"

test_binary=${GUEST_TARGET_comedi_window_e2e_test:?not set by add_guest_test}
[ -x "$test_binary" ] || { echo "no test program: $test_binary" >&2; exit 2; }

reload_comedi_test 10000000 $((65534 * 33))
guest_log "comedi_test reloaded: 10 V, period $((65534 * 33)) us"

mapfile -t tests < <("$test_binary" --gtest_list_tests |
  awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }')
[ ${#tests[@]} -gt 0 ] || { echo "the test program lists no tests" >&2; exit 2; }

failures=0
for name in "${tests[@]}"; do
  guest_log "run: $name"
  if E2E_SCREENSHOT_DIR=$GUEST_RESULTS "$test_binary" --gtest_filter="$name" \
    --gtest_output="xml:$GUEST_RESULTS/$name.xml"; then
    guest_log "ok: $name"
  else
    guest_log "FAILED: $name"
    failures=$((failures + 1))
  fi
done
if [ ! -s "$GUEST_RESULTS/comedi_31k_window.png" ]; then
  guest_log "FAILED: no screenshot of the 31k run"
  failures=$((failures + 1))
fi
guest_log "comedi_window: ${#tests[@]} tests, $failures failed"
[ $failures -eq 0 ]

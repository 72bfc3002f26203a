# Sourced by the scripts that run.sh runs in the guest (bash).
# shellcheck shell=bash

: "${GUEST_RESULTS:=/run/guest/results}"
: "${GUEST_MODULES:=/run/guest/modules}"
: "${GUEST_BUSYBOX:=/run/guest/bin/busybox}"

# guest_elapsed: seconds since the guest's kernel started, e.g. 3.41.
guest_elapsed() {
  local up
  read -r up _ </proc/uptime
  printf '%s\n' "$up"
}

# guest_log MESSAGE...: a line on the console with the guest's time.
guest_log() {
  printf '[%7s] %s\n' "$(guest_elapsed)" "$*"
}

# wait_for_comedi0 [SECONDS]: waits until comedi_test is attached as board 0 and its device
# node is there (default 10 s).
wait_for_comedi0() {
  local limit=${1:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if [ -c /dev/comedi0 ] && grep -Eq '^ *0: +comedi_test ' /proc/comedi 2>/dev/null; then
      return 0
    fi
    sleep 0.05
  done
  echo "wait_for_comedi0: /dev/comedi0 not configured after $limit s" >&2
  return 1
}

# unload_comedi_test: removes comedi_test if it is loaded (comedi itself stays).
unload_comedi_test() {
  if grep -q '^comedi_test ' /proc/modules; then
    "$GUEST_BUSYBOX" rmmod comedi_test || { echo "cannot unload comedi_test" >&2; return 1; }
  fi
}

# reload_comedi_test AMPLITUDE_UV PERIOD_US: reloads the simulated board with a sawtooth and
# sine of that amplitude (microvolts) and period (microseconds) and waits for /dev/comedi0.
reload_comedi_test() {
  local amplitude=$1 period=$2
  if ! [[ $amplitude =~ ^[0-9]+$ && $period =~ ^[0-9]+$ ]]; then
    echo "usage: reload_comedi_test AMPLITUDE_UV PERIOD_US" >&2
    return 2
  fi
  unload_comedi_test || return 1
  "$GUEST_BUSYBOX" insmod "$GUEST_MODULES/comedi_test.ko" "amplitude=$amplitude" \
    "period=$period" || { echo "cannot load comedi_test" >&2; return 1; }
  wait_for_comedi0
}

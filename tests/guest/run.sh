#!/usr/bin/env bash
# run.sh [--share DIR]... CACHE_DIR RESULTS_DIR TIMEOUT_SECONDS SCRIPT [ARGS...]
# Boots the kernel that prepare.sh made under qemu (software emulation) with the simulated
# comedi board, and runs SCRIPT with ARGS as root in a chroot of this machine's root, shared
# read-only; RESULTS_DIR is writable there at $GUEST_RESULTS. Exits with SCRIPT's status, 124
# when TIMEOUT_SECONDS pass first. The console goes to stdout and RESULTS_DIR/console.log.
#
# The guest mounts fresh file systems on /tmp, /var/tmp, /run and /dev, hiding what the host
# has there. So SCRIPT's folder, the working directory and each DIR are shares of their own,
# read-only, mounted in the chroot at the same absolute paths (and at their real paths) after
# those: a checkout and its build work from anywhere.
#
# Optional environment: GUEST_AMPLITUDE_UV and GUEST_PERIOD_US set comedi_test's amplitude and
# period at boot; every other exported GUEST_* variable is passed on to SCRIPT.
set -euo pipefail

die() { echo "run.sh: $*" >&2; exit 2; }
usage="usage: run.sh [--share DIR]... CACHE_DIR RESULTS_DIR TIMEOUT_SECONDS SCRIPT [ARGS...]"
asked=()
while [ $# -gt 0 ] && [ "$1" = --share ]; do
  [ $# -ge 2 ] || die "$usage"
  asked+=("$2")
  shift 2
done
[ $# -ge 4 ] || die "$usage"
cache=$1 results=$2 timeout_s=$3 script=$4
shift 4

[[ $timeout_s =~ ^[1-9][0-9]*$ ]] || die "TIMEOUT_SECONDS must be a positive whole number"
[[ $script == /* ]] || die "SCRIPT must be an absolute path: $script"
[ -f "$script" ] && [ -x "$script" ] || die "SCRIPT is not an executable file: $script"

# A share may not go over the guest's own mounts, nor over a folder that holds one; the root is
# the host's already.
mountable() {
  case $1 in /proc/* | /sys/* | /dev/pts/* | /run/guest/*) return 1 ;; esac
  local own
  for own in /tmp /var/tmp /run /run/guest /dev /dev/pts /proc /sys; do
    [ "$1" = "$own" ] || [[ $own == "$1"/* ]] && return 1
  done
  return 0
}
asked+=("$(dirname "$script")")
# The working folder where it can be shared; elsewhere the guest has its own there.
mountable "$(realpath -s -- "$PWD")" && mountable "$(realpath -- "$PWD")" && asked+=("$PWD")
# Mount points: each folder's absolute path and its real one, less those inside another.
points=()
for dir in "${asked[@]}"; do
  [ -d "$dir" ] || die "not a folder to share: $dir"
  for p in "$(realpath -s -- "$dir")" "$(realpath -- "$dir")"; do
    [ "$p" = / ] && continue
    mountable "$p" || die "cannot share $p: the guest mounts its own file systems there"
    points+=("$p")
  done
done
shares=()
for p in "${points[@]}"; do
  covered=
  for q in "${points[@]}"; do
    [[ $p == "$q"/* ]] && covered=1
  done
  for q in "${shares[@]}"; do
    [ "$q" = "$p" ] && covered=1
  done
  [ -n "$covered" ] || shares+=("$p")
done
kernel=$cache/current/vmlinux
initrd=$cache/current/initramfs.cpio
[ -s "$kernel" ] && [ -s "$initrd" ] || die "nothing prepared in $cache: run prepare.sh $cache"
command -v qemu-system-x86_64 >/dev/null || die "no qemu-system-x86_64: run scripts/install-deps.sh"

append="console=ttyS0 panic=-1 quiet loglevel=4 rdinit=/init mitigations=off"
for knob in GUEST_AMPLITUDE_UV:amplitude GUEST_PERIOD_US:period; do
  var=${knob%%:*}
  val=${!var:-}
  [ -z "$val" ] && continue
  [[ $val =~ ^[0-9]+$ ]] || die "$var must be a whole number"
  append+=" comedi_test.${knob#*:}=$val"
done

mkdir -p "$results"
results=$(cd "$results" && pwd -P)
log=$results/console.log

qesc() { printf '%s' "${1//,/,,}"; }  # qemu option values double their commas

# The request: a nonce that marks the status line, the working directory, SCRIPT and ARGS, the
# GUEST_* variables and the shares' mount points (share<n> the n-th), NUL-separated; init.sh
# takes it out of the share before SCRIPT runs.
ctl=$results/.guest-run
rm -rf "$ctl"
mkdir -p "$ctl"
nonce=$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$nonce" >"$ctl/nonce"
printf '%s\0' "$PWD" "$script" "$@" >"$ctl/argv"
while IFS= read -r -d '' kv; do
  name=${kv%%=*}
  case $name in
    GUEST_RESULTS | GUEST_MODULES | GUEST_BUSYBOX | GUEST_AMPLITUDE_UV | GUEST_PERIOD_US) ;;
    GUEST_*) [[ $name =~ ^[A-Za-z0-9_]+$ ]] && printf '%s\0' "$kv" ;;
  esac
done < <(env -0) >"$ctl/env"
printf '%s\0' "${shares[@]}" >"$ctl/shares"
shared=()
for n in "${!shares[@]}"; do
  folder=$(qesc "$(realpath -- "${shares[n]}")")
  shared+=(-fsdev "local,id=share$n,path=$folder,security_model=none,readonly=on,multidevs=remap"
    -device "virtio-9p-pci,fsdev=share$n,mount_tag=share$n")
done

qemu=(qemu-system-x86_64
  -accel tcg -machine pc -cpu max -smp 1 -m 512
  -nodefaults -no-user-config -display none -no-reboot
  -kernel "$kernel" -initrd "$initrd" -append "$append"
  -chardev "stdio,id=con,signal=off,logfile=$(qesc "$log"),logappend=off" -serial chardev:con
  -fsdev "local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap"
  -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot
  -fsdev "local,id=results,path=$(qesc "$results"),security_model=none,multidevs=remap"
  -device virtio-9p-pci,fsdev=results,mount_tag=results
  "${shared[@]}"
)

start=$(date +%s.%N)
# In the background so that a signal to this script stops qemu too.
timeout --foreground -k 10 "$timeout_s" "${qemu[@]}" </dev/null &
qpid=$!
interrupted=
trap 'interrupted=1; kill -TERM "$qpid" 2>/dev/null' INT TERM HUP
while :; do
  rc=0
  wait "$qpid" || rc=$?
  kill -0 "$qpid" 2>/dev/null || break
done
trap - INT TERM HUP
elapsed=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
rm -rf "$ctl"

if [ -n "$interrupted" ]; then
  echo "run.sh: interrupted; qemu was stopped" >&2
  exit 130
fi
if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
  echo "run.sh: the guest did not finish within $timeout_s s; qemu was killed (console: $log)" >&2
  exit 124
fi
line=$(tr -d '\r' <"$log" | grep -ao "GUEST-EXIT-STATUS $nonce: [0-9]\+" | tail -n1 || true)
if [ -z "$line" ]; then
  echo "run.sh: the guest ended after $elapsed s without reporting SCRIPT's exit status" \
    "(qemu exit status $rc); last lines of $log:" >&2
  tail -n 25 "$log" | tr -d '\r' | sed 's/^/  | /' >&2
  exit 1
fi
status=${line##*: }
echo "run.sh: $(basename "$script") exited with status $status; guest ran $elapsed s" >&2
exit "$status"

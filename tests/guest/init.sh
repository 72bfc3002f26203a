#!/bin/busybox sh
# /init of the test guest (busybox sh): loads the board and virtio-9p modules, mounts the host's
# root read-only at /newroot, runs the program that run.sh asked for in a chroot of it, with the
# folders run.sh shares at their own paths, prints its exit status on the console and powers
# off. Any failure powers off without the status line.

/bin/busybox mkdir -p /proc /sys /dev /newroot
/bin/busybox mount -t proc proc /proc
/bin/busybox --install -s /bin
export PATH=/bin
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev 2>/dev/null

say() { echo "guest-init: $*"; }
off() {
  sync
  poweroff -f
  echo o >/proc/sysrq-trigger
  sleep 10
}
fail() {
  say "error: $*"
  off
}
uptime_s() { cut -d' ' -f1 /proc/uptime; }

amplitude=
period=
set -f
for word in $(cat /proc/cmdline); do
  case $word in
    comedi_test.amplitude=*) amplitude=${word#*=} ;;
    comedi_test.period=*) period=${word#*=} ;;
  esac
done
set +f
case $amplitude in *[!0-9]*) fail "bad comedi_test.amplitude: $amplitude" ;; esac
case $period in *[!0-9]*) fail "bad comedi_test.period: $period" ;; esac

mods=/lib/modules/guest
while read -r m; do
  [ -n "$m" ] || continue
  if [ "$m" = comedi_test ]; then
    insmod "$mods/$m.ko" ${amplitude:+amplitude=$amplitude} ${period:+period=$period} ||
      fail "cannot load $m"
  else
    insmod "$mods/$m.ko" || fail "cannot load $m"
  fi
done <"$mods/order"

# Mounts a 9p share, giving the virtio devices a moment to appear.
mount_9p() {
  tries=0
  until mount -t 9p -o "trans=virtio,version=9p2000.L,msize=262144,$3" "$1" "$2"; do
    tries=$((tries + 1))
    [ $tries -lt 50 ] || fail "cannot mount the 9p share $1"
    sleep 0.1
  done
}

R=/newroot
mount_9p hostroot $R ro,cache=loose
mount -t proc proc $R/proc || fail "cannot mount proc"
mount -t sysfs sysfs $R/sys || fail "cannot mount sysfs"
mount -t devtmpfs devtmpfs $R/dev || fail "cannot mount devtmpfs"
mkdir -p $R/dev/pts $R/dev/shm
mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts $R/dev/pts || fail "cannot mount devpts"
ln -sf pts/ptmx $R/dev/ptmx 2>/dev/null
ln -sfn /proc/self/fd $R/dev/fd
ln -sf /proc/self/fd/0 $R/dev/stdin
ln -sf /proc/self/fd/1 $R/dev/stdout
ln -sf /proc/self/fd/2 $R/dev/stderr
mount -t tmpfs -o mode=1777 tmpfs $R/dev/shm || fail "cannot mount /dev/shm"
mount -t tmpfs -o mode=1777 tmpfs $R/tmp || fail "cannot mount /tmp"
mount -t tmpfs -o mode=755 tmpfs $R/run || fail "cannot mount /run"
mount -t tmpfs -o mode=1777 tmpfs $R/var/tmp || fail "cannot mount /var/tmp"
mkdir -p -m 1777 $R/run/lock
mkdir -p -m 700 $R/run/user/0
G=$R/run/guest
mkdir -p $G/results $G/modules $G/bin
mount_9p results $G/results rw
cp $mods/*.ko $G/modules/ && cp /bin/busybox $G/bin/busybox || fail "cannot copy the modules"

# run.sh leaves the request in the results share; it is taken out before the program runs.
ctl=$G/results/.guest-run
[ -f $ctl/nonce ] && [ -f $ctl/argv ] || fail "no request in the results share"
read -r nonce <$ctl/nonce
case $nonce in '' | *[!0-9a-f]*) fail "bad request" ;; esac
cp $ctl/argv $G/argv && cp $ctl/env $G/env && cp $ctl/shares $G/shares ||
  fail "cannot read the request"
rm -rf $ctl

# Fixed text; the request reaches the program only as data read from the NUL-separated files.
# The shares go over the fresh /tmp, /run and /dev, each at the path it has on the host.
launch='mapfile -d "" -t shares </run/guest/shares
for n in "${!shares[@]}"; do
  /run/guest/bin/busybox mkdir -p "${shares[n]}" &&
    /run/guest/bin/busybox mount -n -t 9p \
      -o trans=virtio,version=9p2000.L,msize=262144,ro,cache=loose "share$n" "${shares[n]}" ||
    { echo "guest-launch: cannot mount share$n on ${shares[n]}" >&2; exit 125; }
done
mapfile -d "" -t vars </run/guest/env
for v in "${vars[@]}"; do export "$v" || exit 126; done
mapfile -d "" -t argv </run/guest/argv
cd -- "${argv[0]}" 2>/dev/null || cd /
exec "${argv[@]:1}"'

say "ready at $(uptime_s) s"
chroot $R /usr/bin/env -i \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/tmp LANG=C.UTF-8 XDG_RUNTIME_DIR=/run/user/0 \
  GUEST_RESULTS=/run/guest/results GUEST_MODULES=/run/guest/modules \
  GUEST_BUSYBOX=/run/guest/bin/busybox \
  /bin/bash -c "$launch" guest-launch </dev/null
status=$?
sync
echo "GUEST-EXIT-STATUS $nonce: $status"
say "done at $(uptime_s) s"
umount $G/results 2>/dev/null
off

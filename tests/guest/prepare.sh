#!/usr/bin/env bash
# prepare.sh CACHE_DIR
# Makes the kernel and initramfs that run.sh boots: an uncompressed vmlinux from the Debian kernel
# image that linux-image-amd64 depends on, and an initramfs with a static busybox, init.sh and
# the comedi and virtio-9p modules. Cached in CACHE_DIR/current, keyed on the kernel package
# version and on these scripts, so a second run returns at once.
set -euo pipefail

die() { echo "prepare.sh: $*" >&2; exit 1; }
[ $# -eq 1 ] || die "usage: prepare.sh CACHE_DIR"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$1"
cache=$(cd "$1" && pwd)

# Load order; init.sh loads them as listed.
modules=(comedi comedi_test virtio_pci_legacy_dev virtio_pci_modern_dev virtio_ring virtio
  virtio_pci 9pnet 9pnet_virtio netfs fscache 9p)

exec 9>"$cache/.lock"
flock 9

busybox=/bin/busybox
[ -x "$busybox" ] || die "no $busybox: install busybox-static (scripts/install-deps.sh)"
# busybox insmod in the guest needs a busybox that runs without a loader.
if LC_ALL=C ldd "$busybox" >/dev/null 2>&1; then
  die "$busybox is dynamically linked: install busybox-static (scripts/install-deps.sh)"
fi
command -v python3 >/dev/null || die "no python3: run scripts/install-deps.sh"

# apt-cache reads every list (about a second here, no binary cache), so a cache hit is decided
# on the lists' fingerprint and the inputs' hashes before asking apt anything.
lists_print() {
  find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -printf '%f %s %T@\n' 2>/dev/null | sort
}
inputs_print() {
  sha256sum "$here/prepare.sh" "$here/init.sh" "$busybox" | cut -d' ' -f1
}
fingerprint=$( { lists_print; inputs_print; } | sha256sum | cut -d' ' -f1)
current=$cache/current
if [ -f "$current/fingerprint" ] && [ "$(cat "$current/fingerprint")" = "$fingerprint" ] &&
   [ -s "$current/vmlinux" ] && [ -s "$current/initramfs.cpio" ]; then
  exit 0
fi

# Sets pkg and ver from the candidate linux-image-amd64.
resolve() {
  local deps
  deps=$(apt-cache show --no-all-versions linux-image-amd64 2>/dev/null |
    sed -n 's/^Depends: //p' | head -n1) || true
  pkg=$(printf '%s\n' "$deps" | tr ',' '\n' | sed -n 's/^ *\(linux-image-[0-9][^ ]*\).*/\1/p' |
    head -n1)
  [ -n "$pkg" ] || return 1
  ver=$(printf '%s\n' "$deps" | tr ',' '\n' | grep -F " $pkg " |
    sed -n 's/.*(= *\([^)]*\)).*/\1/p' | head -n1)
  if [ -z "$ver" ]; then
    ver=$(apt-cache show --no-all-versions "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | head -n1)
  fi
  [ -n "$ver" ]
}

updated=0
apt_update() {
  [ $updated -eq 0 ] || return 1
  updated=1
  echo "prepare.sh: apt-get update" >&2
  apt-get update -qq >&2 || return 1
}

if ! resolve; then
  apt_update || true
  if ! resolve; then
    if [ -s "$current/vmlinux" ]; then
      echo "prepare.sh: cannot ask apt for the kernel package; keeping $(cat "$current/kernel")" >&2
      exit 0
    fi
    die "cannot find the kernel image package that linux-image-amd64 depends on (apt-cache)"
  fi
fi

key="$pkg $ver $(inputs_print | tr '\n' ' ')"
if [ -f "$current/key" ] && [ "$(cat "$current/key")" = "$key" ] &&
   [ -s "$current/vmlinux" ] && [ -s "$current/initramfs.cpio" ]; then
  # Same kernel and inputs; only the lists changed.
  printf '%s\n' "$fingerprint" >"$current/fingerprint"
  exit 0
fi

echo "prepare.sh: preparing $pkg $ver in $cache" >&2
start=$SECONDS
debs=$cache/debs
mkdir -p "$debs"
deb=$(find "$debs" -maxdepth 1 -name "${pkg}_${ver//:/%3a}_*.deb" | head -n1)
if [ -z "$deb" ]; then
  apt_opts=()
  [ "$(id -u)" -eq 0 ] && apt_opts=(-o APT::Sandbox::User=root)
  download() { (cd "$debs" && apt-get download -qq "${apt_opts[@]}" "$pkg=$ver" >&2); }
  if ! download; then
    # Stale lists name a version the archive no longer has.
    apt_update && resolve || true
    key="$pkg $ver $(inputs_print | tr '\n' ' ')"
    download || die "cannot download the kernel image package $pkg=$ver (apt-get download)"
  fi
  deb=$(find "$debs" -maxdepth 1 -name "${pkg}_${ver//:/%3a}_*.deb" | head -n1)
  [ -n "$deb" ] || die "apt-get download of $pkg=$ver left no package in $debs"
fi

work=$cache/work.$$
trap 'rm -rf "$work"' EXIT
rm -rf "$cache"/work.*
mkdir -p "$work/pkg"
dpkg-deb -x "$deb" "$work/pkg"
vmlinuz=$(find "$work/pkg/boot" -maxdepth 1 -name 'vmlinuz-*' | head -n1)
[ -n "$vmlinuz" ] || die "$deb has no /boot/vmlinuz-*"
moddir=$(find "$work/pkg/lib/modules" "$work/pkg/usr/lib/modules" -mindepth 1 -maxdepth 1 \
  -type d 2>/dev/null | head -n1 || true)
[ -n "$moddir" ] || die "$deb has no lib/modules/<release>"

out=$work/out
mkdir -p "$out"
python3 - "$vmlinuz" "$out/vmlinux" "$moddir" "$out/initramfs.cpio" "$here/init.sh" "$busybox" \
  "${modules[@]}" <<'PY'
import bz2, gzip, lzma, os, shutil, struct, subprocess, sys, zlib

vmlinuz, vmlinux, moddir, cpio_path, init_path, busybox = sys.argv[1:7]
wanted = sys.argv[7:]

def fail(msg):
    sys.exit("prepare.sh: " + msg)

MAGICS = [  # (name, magic) of the compressors a bzImage payload may use
    ("xz", b"\xfd7zXZ\x00"), ("zstd", b"\x28\xb5\x2f\xfd"), ("gzip", b"\x1f\x8b\x08"),
    ("bzip2", b"BZh"), ("lzma", b"\x5d\x00\x00"),
]

def decompress(kind, data):
    if kind == "xz":
        # The payload is followed by the kernel's appended size; stop at the stream's end.
        return lzma.LZMADecompressor(lzma.FORMAT_XZ).decompress(data)
    if kind == "lzma":
        return lzma.LZMADecompressor(lzma.FORMAT_ALONE).decompress(data)
    if kind == "gzip":
        return zlib.decompressobj(16 + zlib.MAX_WBITS).decompress(data)
    if kind == "bzip2":
        return bz2.BZ2Decompressor().decompress(data)
    if kind == "zstd":
        r = subprocess.run(["zstd", "-dcq"], input=data, capture_output=True)
        if not r.stdout:
            fail("zstd could not decompress the kernel (is the zstd package installed?)")
        return r.stdout
    raise ValueError(kind)

img = open(vmlinuz, "rb").read()
candidates = []
if img[0x202:0x206] == b"HdrS":
    # Boot protocol 2.08+: the header says where the payload is.
    setup = (img[0x1F1] or 4) + 1
    off, length = struct.unpack_from("<II", img, 0x248)
    start = setup * 512 + off
    candidates.append((start, img[start:start + length]))
for _, magic in MAGICS:
    pos = img.find(magic)
    while pos != -1 and len(candidates) < 32:
        candidates.append((pos, img[pos:]))
        pos = img.find(magic, pos + 1)
elf = None
for start, data in candidates:
    for kind, magic in MAGICS:
        if not data.startswith(magic):
            continue
        try:
            out = decompress(kind, data)
        except (lzma.LZMAError, zlib.error, OSError, EOFError, ValueError):
            continue
        if out[:4] == b"\x7fELF":
            elf = out
            print("prepare.sh: kernel payload: %s at %#x, vmlinux %d bytes" % (kind, start, len(out)),
                  file=sys.stderr)
            break
    if elf:
        break
if not elf:
    fail("found no compressed ELF kernel inside " + vmlinuz)
with open(vmlinux, "wb") as f:
    f.write(elf)

builtin = set()
bpath = os.path.join(moddir, "modules.builtin")
if os.path.exists(bpath):
    for line in open(bpath):
        builtin.add(os.path.basename(line.strip()).split(".ko")[0].replace("-", "_"))
found = {}
for root, _, files in os.walk(os.path.join(moddir, "kernel")):
    for f in files:
        if ".ko" in f:
            found.setdefault(f.split(".ko")[0].replace("-", "_"), os.path.join(root, f))

def read_module(path):
    data = open(path, "rb").read()
    if path.endswith(".xz"):
        return lzma.decompress(data)
    if path.endswith(".gz"):
        return gzip.decompress(data)
    if path.endswith(".zst"):
        return subprocess.run(["zstd", "-dcq"], input=data, capture_output=True,
                              check=True).stdout
    return data

entries = []  # (name, mode, data, rdev)
def add_dir(name):
    entries.append((name, 0o040755, b"", (0, 0)))
for d in ("bin", "dev", "proc", "sys", "tmp", "newroot", "lib", "lib/modules",
          "lib/modules/guest"):
    add_dir(d)
entries.append(("dev/console", 0o020600, b"", (5, 1)))
entries.append(("dev/null", 0o020666, b"", (1, 3)))
entries.append(("init", 0o100755, open(init_path, "rb").read(), (0, 0)))
entries.append(("bin/busybox", 0o100755, open(busybox, "rb").read(), (0, 0)))
order = []
for m in wanted:
    if m in found:
        entries.append(("lib/modules/guest/%s.ko" % m, 0o100644, read_module(found[m]), (0, 0)))
        order.append(m)
    elif m in builtin:
        print("prepare.sh: %s is built into the kernel" % m, file=sys.stderr)
    else:
        fail("module %s is neither in %s nor built in" % (m, moddir))
entries.append(("lib/modules/guest/order", 0o100644, ("\n".join(order) + "\n").encode(), (0, 0)))

with open(cpio_path, "wb") as f:
    def record(ino, name, mode, data, rdev, nlink=1):
        name_b = name.encode() + b"\0"
        hdr = "070701" + "".join("%08X" % v for v in (
            ino, mode, 0, 0, nlink, 0, len(data), 0, 0, rdev[0], rdev[1], len(name_b), 0))
        f.write(hdr.encode() + name_b)
        f.write(b"\0" * (-(110 + len(name_b)) % 4))
        f.write(data)
        f.write(b"\0" * (-len(data) % 4))
    for ino, (name, mode, data, rdev) in enumerate(entries, 1):
        record(ino, name, mode, data, rdev, 2 if mode & 0o040000 else 1)
    record(0, "TRAILER!!!", 0, b"", (0, 0))
PY

release=$(basename "$moddir")
printf '%s %s (%s)\n' "$pkg" "$ver" "$release" >"$out/kernel"
printf '%s\n' "$key" >"$out/key"
printf '%s\n' "$fingerprint" >"$out/fingerprint"
cp "$moddir/modules.builtin" "$out/" 2>/dev/null || true

dest=kernel-$ver-$(printf '%s' "$key" | sha256sum | cut -c1-12)
rm -rf "${cache:?}/$dest"
mv "$out" "$cache/$dest"
ln -sfn "$dest" "$cache/current.new"
mv -T "$cache/current.new" "$current"
# Keep only what is in use: the unpacked package is some 400 MB.
for d in "$cache"/kernel-*; do
  [ "$(basename "$d")" = "$dest" ] || rm -rf "$d"
done
find "$debs" -maxdepth 1 -name '*.deb' ! -name "$(basename "$deb")" -delete
echo "prepare.sh: ready in $((SECONDS - start)) s: $(cat "$current/kernel")" >&2

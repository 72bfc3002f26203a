#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a staging folder (nothing is installed on the
# machine), starts the unpacked window program under Xvfb and checks that it opens its window
# with the unpacked device library, and runs the desktop-file, AppStream and lintian checks.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-package
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# Debian's hardening flags, as a package build would use them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" > /dev/null
cmake --build "$build" -j"$(nproc)" --target installed_files
rm -f "$build"/ring-etest_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb="$(ls "$build"/ring-etest_*.deb)"
echo "== $deb"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb"

stage="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$stage"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$stage"
program="$stage/usr/bin/ring-etest"
library="$(find "$stage/usr/lib" -name libvortaq.so)"
fail() { echo "package-test: $*" >&2; exit 1; }

echo "== run path and library"
readelf -d "$program" | grep -q 'RUNPATH.*\$ORIGIN/\.\./lib/.*ring-etest' || fail "no RUNPATH to the private library folder"
version="$(env -u LD_LIBRARY_PATH "$program" --version)"
echo "$version"
[ "$version" = "$(printf 'ring-etest %s\ndevice library: %s' "$(dpkg-deb -f "$deb" Version)" "$library")" ] ||
  fail "--version does not name the unpacked library"

echo "== the unpacked program under Xvfb"
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 number <&"$displayfd" || fail "Xvfb did not start"
export DISPLAY=":$number"
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
caption='ADC Bulk Continuous "Ring" E-Test'
for _ in $(seq 100); do
  xwininfo -root -tree 2> /dev/null | grep -qF "\"$caption\"" && break
  sleep 0.1
done
xwininfo -root -tree | grep -F "\"$caption\"" || fail "no window captioned $caption"
grep -qF "$library" "/proc/$program_pid/maps" || fail "the program did not map $library"
echo "maps $library"
kill "$program_pid"
wait "$program_pid" 2> /dev/null || true
program_pid=""

echo "== desktop-file-validate"
desktop-file-validate "$stage"/usr/share/applications/*.desktop
echo "== appstreamcli validate-tree --no-net"
appstreamcli validate-tree --no-net "$stage"
echo "== lintian"
lintian --fail-on error,warning --info "$deb"
echo "package-test: passed"

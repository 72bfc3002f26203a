#!/usr/bin/env bash
# Builds the Debian packages, unpacks them into a staging folder (nothing is installed on the
# machine), starts the unpacked window program under Xvfb and checks that it opens its window
# with the unpacked device library, checks that the comedi package installs beside the main one
# and that both programs find its library, and runs the desktop-file, AppStream and lintian
# checks.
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
rm -f "$build"/ring-etest_*.deb "$build"/ring-etest-comedi_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb="$(ls "$build"/ring-etest_*.deb)"
comedi_deb="$(ls "$build"/ring-etest-comedi_*.deb)"
for package in "$deb" "$comedi_deb"; do
  echo "== $package"
  dpkg-deb --field "$package"
  dpkg-deb --contents "$package"
done

stage="$(mktemp -d)"
cli_errors="$(mktemp)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$stage" "$cli_errors"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$stage"
program="$stage/usr/bin/ring-etest"
library="$(find "$stage/usr/lib" -name libvortaq.so)"
fail() { echo "package-test: $*" >&2; exit 1; }
# The comedi package installs beside the main package: the same tree, no file of the other's.
dpkg-deb -x "$comedi_deb" "$stage"
comedi_library="$(dirname "$library")/comedi/libvortaq.so"
files() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort; }

echo "== run path and library"
readelf -d "$program" | grep -q 'RUNPATH.*\$ORIGIN/\.\./lib/.*ring-etest' || fail "no RUNPATH to the private library folder"
version="$(env -u LD_LIBRARY_PATH "$program" --version)"
echo "$version"
[ "$version" = "$(printf 'ring-etest %s\ndevice library: %s' "$(dpkg-deb -f "$deb" Version)" "$library")" ] ||
  fail "--version does not name the unpacked library"

echo "== the comedi package beside the main package"
shared="$(comm -12 <(files "$deb") <(files "$comedi_deb"))"
[ -z "$shared" ] || fail "files in both packages: $shared"
expected="$(printf '%s\n' "${comedi_library#"$stage"}" \
  /usr/share/doc/ring-etest-comedi/changelog.gz /usr/share/doc/ring-etest-comedi/copyright | sort)"
[ "$(files "$comedi_deb")" = "$expected" ] ||
  fail "the comedi package holds other files than its library and its doc files"
[ "$(dpkg-deb -f "$comedi_deb" Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the two packages have different versions"
dpkg-deb -f "$comedi_deb" Depends | grep -qF "ring-etest (= $(dpkg-deb -f "$deb" Version))" ||
  fail "the comedi package does not depend on the same version of ring-etest"
depends="$(dpkg-deb -f "$comedi_deb" Depends | sed 's/ *([^)]*)//g; s/, */\n/g')"
for dependency in libcomedi0 libc6 libstdc++6 libgcc-s1; do
  grep -qxF "$dependency" <<< "$depends" || fail "the comedi package does not depend on $dependency"
done
comedi_version="$(env -u LD_LIBRARY_PATH "$program" --device-library comedi --version)"
echo "$comedi_version"
[ "$comedi_version" = "$(printf 'ring-etest %s\ndevice library: %s' "$(dpkg-deb -f "$deb" Version)" "$comedi_library")" ] ||
  fail "--device-library comedi --version does not name the unpacked comedi library"
# No comedi device here: the twin loads the library, finds no device and exits with 2.
status=0
summary="$(env -u LD_LIBRARY_PATH "$stage/usr/bin/ring-etest-cli" --device-library comedi \
  --reads 1 --json 2> "$cli_errors")" || status=$?
cat "$cli_errors"
[ "$status" -eq 2 ] || fail "ring-etest-cli --device-library comedi exited with $status, not 2"
grep -qF "no device found" "$cli_errors" || fail "ring-etest-cli did not say that it found no device"
cli_library="$(printf '%s\n' "$summary" | python3 -c '
import json, sys
print(*[o["library"] for o in map(json.loads, sys.stdin) if o.get("type") == "summary"])')"
echo "ring-etest-cli summary library: $cli_library"
[ "$cli_library" = "$comedi_library" ] ||
  fail "ring-etest-cli --device-library comedi did not load the unpacked comedi library"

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
lintian --fail-on error,warning --info "$comedi_deb"
echo "package-test: passed"

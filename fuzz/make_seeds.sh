#!/usr/bin/env bash
# Seed corpora for the fuzz targets, from the real program: a recording of a few hundred scans
# and the default plan, each whole, truncated and with flipped bits, beside the plans of the tests.
# Usage: fuzz/make_seeds.sh RING_ETEST_CLI OUT_FOLDER
set -euo pipefail
cli="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3 # Debian's, which has h5py
mkdir -p "$out/recording" "$out/plan"

# Variants of one file: truncated at several points and with a few bits flipped near its start,
# where the metadata is.
variants() {
  "$python" - "$1" "$2" <<'PY'
import random, sys
path, prefix = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
for fraction in (0.02, 0.1, 0.5, 0.9):
    open(f"{prefix}-cut{int(fraction * 100)}", "wb").write(data[: int(len(data) * fraction)])
rng = random.Random(1)
for k in range(4):
    flipped = bytearray(data)
    for _ in range(3):
        i = rng.randrange(min(len(data), 4096))
        flipped[i] ^= 1 << rng.randrange(8)
    open(f"{prefix}-flip{k}", "wb").write(bytes(flipped))
PY
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$cli" --record "$work/run.h5" --rate 1000 --seconds 0.3 --channels 4 > /dev/null
cp "$work/run.h5" "$out/recording/run.h5"
"$python" "$here/compact_recording.py" "$work/run.h5" "$out/recording/compact.h5"
variants "$out/recording/run.h5" "$out/recording/run"
variants "$out/recording/compact.h5" "$out/recording/compact"

"$cli" --print-default-plan > "$out/plan/default.json"
variants "$out/plan/default.json" "$out/plan/default"
# The plans that the tests write.
tests="$here/../tests"
"$python" - "$out/plan" "$tests"/board_test/{analysis,plan,engine,record} "$tests/e2e/board_test" <<'PY'
import pathlib, re, sys
out, folders = pathlib.Path(sys.argv[1]), [pathlib.Path(f) for f in sys.argv[2:]]
count = 0
sources = [s for f in folders for pattern in ("*.py", "*.cpp") for s in sorted(f.rglob(pattern))]
for source in sources:
    for text in re.findall(r"'(\{\"planVersion\".*?)'", source.read_text()):
        (out / f"test{count}.json").write_text(text)
        count += 1
    for text in re.findall(r'R"\((\{"planVersion".*?)\)"', source.read_text(), re.S):
        (out / f"test{count}.json").write_text(text)
        count += 1
PY
echo "seeds: $(ls "$out/recording" | wc -l) recordings, $(ls "$out/plan" | wc -l) plans in $out"

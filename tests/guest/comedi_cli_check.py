"""Reads what the command-line twin left, for comedi_cli.sh.

  comedi_cli_check.py summary JSON_LINES
      prints the last summary object of the twin's --json output flattened, one
      "path<TAB>value" a line (counters.scans, gaps.0.count, gaps.# for a list's length)
  comedi_cli_check.py ramp RECORDING CHANNEL WRAP SCANS
      the recording holds SCANS scans, less those of the reads its writer dropped (each a gap
      of the file, the only gaps allowed), and CHANNEL rises one converter step a scan, modulo
      WRAP, across those gaps too

Exits 0 when the check holds, 1 with the reason on standard error otherwise.
"""
import json
import sys

STEP = 20.0 / 65536.0  # one converter step at +-10 V
RECORDING_DROP = 2  # the gap table's cause for reads the recorder's writer dropped


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def flatten(value, path, out):
    if isinstance(value, dict):
        for key, item in value.items():
            flatten(item, f"{path}.{key}" if path else key, out)
    elif isinstance(value, list):
        out.append((f"{path}.#", str(len(value))))
        for i, item in enumerate(value):
            flatten(item, f"{path}.{i}", out)
    elif isinstance(value, str):
        out.append((path, value))
    else:
        out.append((path, json.dumps(value)))


def summary(path):
    found = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            try:
                obj = json.loads(line)
            except ValueError:
                continue
            if isinstance(obj, dict) and obj.get("type") == "summary":
                found = obj
    if found is None:
        fail(f"no summary object in {path}")
    out = []
    flatten(found, "", out)
    for key, value in out:
        print(f"{key}\t{value}")


def ramp(path, channel, wrap, expected_scans):
    import h5py
    import numpy as np

    with h5py.File(path, "r") as f:
        scans = f["scans"][:]
        gaps = f["gaps"][:]
    # A writer left behind by a busy machine drops reads, each a gap of the file: every scan of
    # the run is in the file or in a gap the recorder wrote, and the ramp runs on across it.
    others = [g for g in gaps if g["cause"] != RECORDING_DROP]
    if others:
        fail(f"expected no gaps but the recorder's own, saw {others}")
    dropped = int(sum(int(g["count"]) for g in gaps))
    if scans.shape[0] + dropped != expected_scans:
        fail(f"expected {expected_scans} scans (the summary's) in the file or its gaps, saw "
             f"{scans.shape[0]} and {dropped} in {len(gaps)} gaps")
    volts = scans[:, channel].astype(np.float64)
    codes = np.rint((volts + 10.0) / STEP).astype(np.int64)
    if not np.array_equal((codes * STEP) - 10.0, volts):
        fail(f"expected converter steps on channel {channel}, saw other values")
    if codes.min() < 0 or codes.max() >= wrap:
        fail(f"expected codes 0 to {wrap - 1}, saw {codes.min()} to {codes.max()}")
    expected = np.ones(max(len(codes) - 1, 0), dtype=np.int64)
    for g in gaps:
        if 0 < int(g["row"]) < len(codes):
            expected[int(g["row"]) - 1] += int(g["count"])
    steps = np.diff(codes) % wrap
    bad = np.flatnonzero(steps != expected % wrap)
    if len(bad):
        rows = ", ".join(f"row {r}: {codes[r]} -> {codes[r + 1]}" for r in bad[:5])
        fail(f"expected +1 a scan modulo {wrap} (more across a gap), saw {len(bad)} other "
             f"steps ({rows})")
    wraps = int(np.count_nonzero(np.diff(codes) < 0))
    if scans.shape[0] > wrap and wraps == 0:
        fail(f"expected the ramp to wrap in {scans.shape[0]} scans, saw no wrap")
    print(f"{scans.shape[0]} scans, {dropped} in {len(gaps)} gaps the writer dropped, "
          f"codes {codes[0]} to {codes[-1]}, {wraps} wraps")


def main(argv):
    if len(argv) == 3 and argv[1] == "summary":
        summary(argv[2])
    elif len(argv) == 6 and argv[1] == "ramp":
        ramp(argv[2], int(argv[3]), int(argv[4]), int(argv[5]))
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)

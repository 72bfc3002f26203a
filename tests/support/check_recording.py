"""Checks a recording from outside, with h5py, as a user's script would read it.

  check_recording.py ramp FILE MIN_SECONDS      channel 2 rises one step per scan across reads
  check_recording.py grows FILE                 the file grows while a reader follows it
  check_recording.py csv FILE CSV FROM TO       the CSV export holds the scans of [FROM, TO)
  check_recording.py overrun FILE FIRST LAST     one overrun lost scans FIRST..LAST, exactly
  check_recording.py closed FILE ROWS           a plain open (no swmr) works and the file holds
                                                exactly ROWS scans, channel 2 a ramp across reads
  check_recording.py summary FILE               every summary entry the file holds is the
                                                minimum, maximum and sums of its scans, and the
                                                levels hold every whole entry of the scans
  check_recording.py markers FILE SCAN NOTE ... the markers table holds these, in order
  check_recording.py unclosed FILE ROWS         the file is still marked open for writing, holds
                                                exactly ROWS scans in swmr mode, and after
                                                h5clear -s (on a copy) opens plainly with them

Exits 0 when the check holds, 1 with the reason on standard error otherwise.
"""
import shutil
import subprocess
import sys
import time

import h5py
import numpy as np

STEP = 20.0 / 65536.0  # one converter step at +-10 V
RAMP_CHANNEL = 2


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def open_recording(path):
    # swmr=True also opens a file whose writer died without closing it.
    return h5py.File(path, "r", libver="latest", swmr=True)


def check_ramp(path, min_seconds):
    f = open_recording(path)
    rate = float(f.attrs["clock_rate_hz"])
    if f["scans"].shape[0] < min_seconds * rate:
        fail(f"{f['scans'].shape[0]} scans, fewer than {min_seconds} s at {rate} Hz")
    check_ramp_of(f)


def check_closed(path, rows):
    try:
        f = h5py.File(path, "r")
    except OSError as error:
        fail(f"a plain open fails: {error}")
    if f["scans"].shape[0] != rows:
        fail(f"{f['scans'].shape[0]} scans, the writer said {rows}")
    reads = f["reads"][:]
    if reads["row"][-1] + reads["scans"][-1] != rows:
        fail("the reads do not end where the scans do")
    check_ramp_of(f)


def check_unclosed(path, rows):
    try:
        h5py.File(path, "r")
        fail("a plain open works: the file is not marked open for writing")
    except OSError as error:
        if "already open for write" not in str(error):
            fail(f"a plain open fails otherwise: {error}")
    f = open_recording(path)
    if f["scans"].shape[0] != rows:
        fail(f"{f['scans'].shape[0]} scans in swmr mode, the writer said {rows}")
    check_ramp_of(f)
    f.close()
    h5clear = shutil.which("h5clear")
    if not h5clear:
        fail("h5clear is missing (Debian package hdf5-tools)")
    cleared = path + ".cleared.h5"
    shutil.copyfile(path, cleared)
    subprocess.run([h5clear, "-s", cleared], check=True)
    check_closed(cleared, rows)


def check_ramp_of(f):
    scans = f["scans"][:]
    reads = f["reads"][:]
    if len(f["gaps"]):
        fail(f"gaps: {f['gaps'][:]}")
    delivered = reads[reads["scans"] > 0]
    if len(delivered) < 2:
        fail("fewer than two reads")
    # Each read starts where the previous ended, in the stream and in the file.
    ends = delivered["first_scan"][:-1] + delivered["scans"][:-1]
    if not np.array_equal(ends, delivered["first_scan"][1:]):
        fail("the reads are not contiguous in the stream")
    if not np.array_equal(delivered["row"], delivered["first_scan"] - delivered["first_scan"][0]):
        fail("rows do not follow the stream")
    if delivered["row"][-1] + delivered["scans"][-1] > scans.shape[0]:
        fail("a read points past the scans")
    codes = np.rint(scans[:, RAMP_CHANNEL] / STEP).astype(np.int64)
    if not np.array_equal(codes * STEP, scans[:, RAMP_CHANNEL].astype(np.float64)):
        fail("channel 2 holds values that are not converter steps")
    steps = np.diff(codes) % 65536
    if not np.all(steps == 1):
        bad = np.flatnonzero(steps != 1)[:5]
        fail(f"the ramp jumps at rows {bad}")
    print(f"ok: {scans.shape[0]} scans in {len(delivered)} reads")


def check_overrun(path, first, last):
    f = open_recording(path)
    gaps = f["gaps"][:]
    causes = h5py.check_enum_dtype(f["gaps"].dtype["cause"])
    if len(gaps) != 1:
        fail(f"gaps: {gaps}")
    gap = gaps[0]
    if (gap["first_scan"], gap["count"], gap["exact"]) != (first, last - first + 1, 1):
        fail(f"gap {gap}, expected scans {first}..{last} counted exactly")
    if gap["cause"] != causes["overrun"]:
        fail(f"cause {gap['cause']}")
    if 111 not in f["reads"]["code"]:
        fail("no read with code 111")
    codes = np.rint(f["scans"][:, RAMP_CHANNEL] / STEP).astype(np.int64)
    steps = np.diff(codes) % 65536
    # The ramp rises one step per scan except across the gap, where it skips the lost scans.
    expected = np.ones_like(steps)
    expected[int(gap["row"]) - 1] = (int(gap["count"]) + 1) % 65536
    if not np.array_equal(steps, expected):
        fail(f"the ramp breaks at rows {np.flatnonzero(steps != expected)[:5]}")
    print(f"ok: {gap}")


def check_grows(path):
    f = open_recording(path)
    scans = f["scans"]
    first = scans.shape[0]
    end = time.monotonic() + 10
    while time.monotonic() < end:
        time.sleep(0.05)
        scans.refresh()
        if scans.shape[0] > first:
            print(f"ok: {first} -> {scans.shape[0]}")
            return
    fail(f"still {first} scans after 10 s")


def check_csv(path, csv_path, start, stop):
    f = open_recording(path)
    rate = float(f.attrs["clock_rate_hz"])
    channels = int(f.attrs["channel_count"])
    scans = f["scans"][:]
    reads = f["reads"][:]
    index = np.concatenate([np.arange(r["first_scan"], r["first_scan"] + r["scans"]) for r in reads
                            if r["scans"] > 0])
    times = index / rate
    keep = (times >= start - 1e-12) & (times < stop)
    with open(csv_path) as csv:
        header = csv.readline().strip().split(",")
        data = np.loadtxt(csv, delimiter=",", ndmin=2)
    if header != ["seconds", "scan"] + [f"ch{c}" for c in range(channels)]:
        fail(f"header {header}")
    if data.shape[0] != keep.sum():
        fail(f"{data.shape[0]} lines, expected {keep.sum()}")
    if data.shape[0] < 0.99 * (stop - start) * rate:
        fail("the range is not covered")
    if not np.array_equal(data[:, 1].astype(np.int64), index[keep]):
        fail("scan indexes differ")
    if not np.allclose(data[:, 0], times[keep], atol=1e-6, rtol=0):
        fail("times differ")
    if not np.array_equal(data[:, 2:].astype(np.float32), scans[keep]):
        fail("volts differ")
    print(f"ok: {data.shape[0]} lines")


def stream_index(f):
    reads = f["reads"][:]
    return np.concatenate([np.arange(r["first_scan"], r["first_scan"] + r["scans"]) for r in reads
                           if r["scans"] > 0])


def check_summary(path):
    f = open_recording(path)
    scans = f["scans"][:]
    index = stream_index(f)
    if index.size != scans.shape[0]:
        fail(f"{index.size} scans in the reads, {scans.shape[0]} in /scans")
    channels = scans.shape[1]
    group = f["summary"]
    block = int(group.attrs["first_block_scans"])
    factor = int(group.attrs["level_factor"])
    origin = int(index[0])
    span = int(index[-1]) + 1 - origin
    for level in range(1, int(group.attrs["levels"]) + 1):
        entries = group[f"level{level}"][:].reshape(-1, channels, 4)
        # Whole entries only; a writer killed within a flush may lag by that one batch.
        whole = span // block
        if entries.shape[0] > whole or entries.shape[0] < whole - 16384 // block - 1:
            fail(f"level {level}: {entries.shape[0]} entries for {whole} whole ones")
        entry_of = (index - origin) // block
        for e in range(entries.shape[0]):
            rows = scans[entry_of == e]
            got = entries[e]
            if rows.shape[0] == 0:
                if not np.all(np.isnan(got[:, 0])) or not np.all(got[:, 2] == 0):
                    fail(f"level {level} entry {e} holds values for a gap")
                continue
            d = rows.astype(np.float64)
            if not (np.array_equal(got[:, 0], rows.min(axis=0)) and
                    np.array_equal(got[:, 1], rows.max(axis=0))):
                fail(f"level {level} entry {e}: min or max differ")
            if not (np.allclose(got[:, 2], d.sum(axis=0), rtol=1e-5, atol=1e-3) and
                    np.allclose(got[:, 3], (d * d).sum(axis=0), rtol=1e-5, atol=1e-3)):
                fail(f"level {level} entry {e}: sums differ")
        block *= factor
    print(f"ok: summary of {scans.shape[0]} scans")


def check_markers(path, expected):
    f = h5py.File(path, "r")
    markers = f["markers"][:]
    got = [(int(m["scan"]), m["note"].decode("utf-8")) for m in markers]
    want = [(int(expected[i]), expected[i + 1]) for i in range(0, len(expected), 2)]
    if got != want:
        fail(f"markers {got}, expected {want}")
    if "view_span" not in f.attrs:
        fail("no view_span")
    print(f"ok: {len(got)} markers, view {list(f.attrs['view_span'])}")


def main(argv):
    if argv[1] == "ramp":
        check_ramp(argv[2], float(argv[3]))
    elif argv[1] == "grows":
        check_grows(argv[2])
    elif argv[1] == "overrun":
        check_overrun(argv[2], int(argv[3]), int(argv[4]))
    elif argv[1] == "closed":
        check_closed(argv[2], int(argv[3]))
    elif argv[1] == "unclosed":
        check_unclosed(argv[2], int(argv[3]))
    elif argv[1] == "summary":
        check_summary(argv[2])
    elif argv[1] == "markers":
        check_markers(argv[2], argv[3:])
    elif argv[1] == "csv":
        check_csv(argv[2], argv[3], float(argv[4]), float(argv[5]))
    else:
        fail(f"unknown check {argv[1]}")


if __name__ == "__main__":
    main(sys.argv)

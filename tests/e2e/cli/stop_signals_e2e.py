#!/usr/bin/python3
"""Every mode of the real command-line program ends on SIGINT and on SIGTERM with exit status 130,
also when it is blocked writing to a pipe that nobody reads, and an export interrupted leaves no
file that looks complete. A corrupt recording is refused in one line."""
import glob
import os
import signal
import subprocess
import tempfile
import time
import unittest

import h5py
import numpy as np

CLI = os.environ["RING_ETEST_CLI"]
HERE = os.path.dirname(os.path.abspath(__file__))
CORRUPT = os.path.join(HERE, "..", "..", "core", "recorder", "hostile", "flipped-metadata-checksum-retries.h5")
STOPS = (signal.SIGINT, signal.SIGTERM)


def write_big_recording(path, rows=1_000_000, channels=16, per_read=10_000):
    """A recording in the layout the README gives, big enough that its export takes a while."""
    with h5py.File(path, "w", libver="latest") as f:
        f.attrs["clock_rate_hz"] = 100000.0
        f.attrs["channel_count"] = np.int32(channels)
        f.attrs["layout_version"] = np.int32(1)
        scans = f.create_dataset("scans", (rows, channels), dtype="<f4",
                                 chunks=(16384, channels), maxshape=(None, channels))
        ramp = (np.arange(per_read, dtype="<f4") / per_read)[:, None].repeat(channels, axis=1)
        for first in range(0, rows, per_read):
            scans[first:first + per_read] = ramp
        read = np.dtype([("row", "<u8"), ("first_scan", "<u8"), ("scans", "<u4"),
                         ("code", "<u4"), ("seconds", "<f8"), ("inexact", "<u4")])
        reads = np.zeros(rows // per_read, dtype=read)
        reads["row"] = np.arange(0, rows, per_read)
        reads["first_scan"] = reads["row"]
        reads["scans"] = per_read
        f.create_dataset("reads", data=reads, chunks=(1024,), maxshape=(None,))


def full_pipe():
    """A pipe whose buffer is full and whose reader never reads: (read end, write end)."""
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    try:
        while True:
            os.write(write_end, b"x" * 65536)
    except BlockingIOError:
        pass
    # The program gets it blocking, as a shell would give it.
    os.set_blocking(write_end, True)
    return read_end, write_end


def wait_until(done, what, timeout=60):
    deadline = time.monotonic() + timeout
    while not done():
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.02)


def stops_taken(pid):
    """Whether the program has taken SIGINT and SIGTERM over (both blocked in its main thread)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("SigBlk:"):
                    mask = int(line.split()[1], 16)
                    return mask & (1 << (signal.SIGINT - 1)) and mask & (1 << (signal.SIGTERM - 1))
    except FileNotFoundError:
        pass
    return False


class StopSignals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shared = tempfile.TemporaryDirectory()
        cls.big = os.path.join(cls.shared.name, "big.h5")
        write_big_recording(cls.big)

    @classmethod
    def tearDownClass(cls):
        cls.shared.cleanup()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def start(self, args, stdout=subprocess.DEVNULL):
        proc = subprocess.Popen([CLI] + args, stdout=stdout, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        wait_until(lambda: stops_taken(proc.pid) or proc.poll() is not None, "the program to start")
        return proc

    def assert_ended_by(self, proc, stop):
        proc.send_signal(stop)
        _, err = proc.communicate(timeout=120)
        self.assertEqual(proc.returncode, 130, err[-2000:])

    def test_an_export_to_a_file_leaves_neither_the_file_nor_its_partial_file(self):
        for stop in STOPS:
            with self.subTest(signal=stop.name):
                out = self.path(f"out-{stop.name}.csv")
                proc = self.start(["--export-csv", self.big, out])
                partial = lambda: glob.glob(out + ".*.part")
                wait_until(lambda: any(os.path.getsize(p) > 0 for p in partial())
                           or proc.poll() is not None, "the export to begin")
                self.assertIsNone(proc.poll(), "the export ended before it could be stopped")
                self.assert_ended_by(proc, stop)
                self.assertFalse(os.path.exists(out))
                self.assertEqual(partial(), [])

    def test_an_export_to_a_pipe_nobody_reads_ends(self):
        for stop in STOPS:
            with self.subTest(signal=stop.name):
                fifo = self.path(f"fifo-{stop.name}")
                os.mkfifo(fifo)
                # Opened for reading but never read: the program's writes fill it and wait.
                reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
                self.addCleanup(os.close, reader)
                proc = self.start(["--export-csv", self.big, fifo])
                self.assert_ended_by(proc, stop)
                self.assertEqual(sorted(os.listdir(self.dir.name)),
                                 sorted(n for n in os.listdir(self.dir.name)
                                        if n.startswith("fifo-")))

    def test_printing_to_a_full_pipe_ends(self):
        for args in (["--print-default-plan"], ["--help"], ["--version"]):
            for stop in STOPS:
                with self.subTest(args=args, signal=stop.name):
                    read_end, write_end = full_pipe()
                    try:
                        proc = self.start(args, stdout=write_end)
                    finally:
                        os.close(write_end)
                    self.addCleanup(os.close, read_end)
                    self.assert_ended_by(proc, stop)

    def test_a_board_test_ends_on_either_signal(self):
        plan = self.path("plan.json")
        with open(plan, "w") as f:
            f.write('{"planVersion": 1, "steps": [{"kind": "integrity", "seconds": 60}]}')
        for stop in STOPS:
            with self.subTest(signal=stop.name):
                proc = self.start(["--board-test", plan])
                self.assert_ended_by(proc, stop)

    def test_a_run_blocked_on_its_report_ends_on_a_second_signal(self):
        read_end, write_end = full_pipe()
        try:
            proc = self.start(["--seconds", "3600"], stdout=write_end)
        finally:
            os.close(write_end)
        self.addCleanup(os.close, read_end)
        # The first ends the run, whose summary then waits on the full pipe; the second ends it.
        proc.send_signal(signal.SIGINT)
        self.assert_ended_by(proc, signal.SIGTERM)

    def test_a_corrupt_recording_is_refused_in_one_line_naming_it(self):
        out = self.path("out.csv")
        done = subprocess.run([CLI, "--export-csv", CORRUPT, out], capture_output=True,
                              text=True, timeout=120)
        self.assertNotEqual(done.returncode, 0)
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertIn(CORRUPT, done.stderr)
        self.assertEqual(os.listdir(self.dir.name), [])


if __name__ == "__main__":
    unittest.main()

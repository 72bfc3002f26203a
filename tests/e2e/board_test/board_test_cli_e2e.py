#!/usr/bin/python3
"""The board test through the real command-line program and the real stand-in library, its
record read back by independent readers: Python's json and xml modules, h5py, and poppler's
pdftotext."""
import json
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

import h5py

CLI = os.environ["RING_ETEST_CLI"]


def squeezed(text):
    """Runs of blanks as one space: a PDF's text comes back with its own spacing."""
    return re.sub(r"[ \t]+", " ", text)


class BoardTestCli(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write_plan(self, plan, name="plan.json"):
        with open(self.path(name), "w") as f:
            json.dump(plan, f)
        return self.path(name)

    def run_cli(self, args, imperfections=None, timeout=300, file_size_limit=None):
        env = dict(os.environ, VORTAQ_TRACE_FD="2")
        env.pop("VORTAQ_IMPERFECTIONS", None)
        if imperfections:
            env["VORTAQ_IMPERFECTIONS"] = imperfections
        limit = None
        if file_size_limit is not None:  # a disk that fills, for the files the program writes
            def limit():
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        return subprocess.run([CLI] + args, env=env, capture_output=True, text=True,
                              timeout=timeout, preexec_fn=limit)

    def records(self, args, imperfections=None, plan=None):
        """The default plan (no plan argument) or `plan` with every record asked for."""
        out = [self.path("r.json"), self.path("r.xml"), self.path("r.h5")]
        done = self.run_cli(["--board-test"] + ([plan] if plan else []) +
                            ["--serial", "SN-0042", "--results", out[0], "--junit", out[1],
                             "--raw", out[2]] + args, imperfections)
        return done, out

    def default_plan_without_pacing_limits(self):
        """The default plan with no limits on how the host kept pace with the stream: a busy
        machine reads late, which says nothing of the board. Still measured, and recorded."""
        done = self.run_cli(["--print-default-plan"])
        self.assertEqual(done.returncode, 0, done.stderr)
        plan = json.loads(done.stdout)
        integrity = plan["steps"][0]
        self.assertEqual(integrity["kind"], "integrity")
        del integrity["limits"]["readRatePpm"], integrity["limits"]["readsNotCaughtUp"]
        return self.write_plan(plan)

    def test_a_good_board_passes_and_every_record_reads_back(self):
        done, (json_file, xml_file, raw_file) = self.records(
            [], plan=self.default_plan_without_pacing_limits())
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr[-2000:])
        self.assertIn("Verdict: passed", done.stdout)
        with open(json_file) as f:
            record = json.load(f)
        self.assertEqual(record["serial"], "SN-0042")
        self.assertEqual(record["verdict"]["result"], "passed")
        self.assertEqual(record["verdict"]["exitCode"], 0)
        self.assertEqual(len(record["plan"]["sha256"]), 64)
        self.assertTrue(record["libraryFile"].endswith("libvortaq.so"))
        kinds = [s["kind"] for s in record["steps"]]
        self.assertEqual(kinds, ["integrity", "noise", "loopback", "loopback", "sine", "histogram",
                                 "digital"])
        self.assertEqual([s["outcome"] for s in record["steps"]].count("not run"), 1)
        measurements = [m for s in record["steps"] for m in s["measurements"]]
        self.assertTrue(measurements)
        self.assertTrue({"readRatePpm", "readsNotCaughtUp"} <=
                        {m["name"] for m in record["steps"][0]["measurements"]})
        self.assertTrue(all(m["outcome"] == "passed" for m in measurements))

        suites = ET.parse(xml_file).getroot()
        cases = [c for c in suites.findall("./testsuite/testcase") if c.find("skipped") is None]
        self.assertEqual(len(cases), len(measurements))
        self.assertEqual(len(suites.findall(".//skipped")), 1)  # the histogram, off
        self.assertEqual(suites.findall(".//failure") + suites.findall(".//error"), [])

        with h5py.File(raw_file, "r") as f:
            steps = sorted(f["steps"].keys())
            self.assertEqual(len(steps), 7)
            integrity = f["steps"][steps[0]]
            scans = [integrity[k] for k in integrity.keys() if isinstance(integrity[k], h5py.Dataset)]
            self.assertTrue(scans)
            self.assertEqual(scans[0].shape[1], 16)
            self.assertGreater(scans[0].shape[0], 5 * 31250 * 0.99)
            ramp = scans[0][:, 2]  # the stand-in's sawtooth: every scan there
            codes = ((ramp + 10.0) * 65536 / 20).round().astype(int)
            self.assertTrue(((codes[1:] - codes[:-1]) % 65536 == 1).all())

    def test_a_bad_board_fails_and_names_the_failing_measurement(self):
        done, (json_file, xml_file, _) = self.records([], imperfections="in0.offset=10")
        self.assertEqual(done.returncode, 7, done.stdout + done.stderr[-2000:])
        self.assertIn("Verdict: failed", done.stdout)
        with open(json_file) as f:
            record = json.load(f)
        failed = [(s["name"], m["name"], m["label"]) for s in record["steps"]
                  for m in s["measurements"] if m["outcome"] == "failed"]
        self.assertIn(("inputs at rest", "offsetLsb", "input 0"), failed)
        failures = ET.parse(xml_file).getroot().findall(".//testcase[failure]")
        self.assertIn("offsetLsb [input 0]", [c.get("name") for c in failures])
        self.assertRegex(done.stdout, r"\n  offsetLsb +input 0 +10 +LSB +\[-4, 4\] +failed\n")

    def test_a_broken_loopback_is_a_fixture_error(self):
        done, (json_file, _, _) = self.records([], imperfections="loop0=broken")
        self.assertEqual(done.returncode, 8, done.stdout + done.stderr[-2000:])
        with open(json_file) as f:
            record = json.load(f)
        loopback = [s for s in record["steps"] if s["kind"] == "loopback"][0]
        self.assertEqual(loopback["outcome"], "error")
        self.assertIn("no loopback signal", loopback["fixtureError"])

    def pdf_text(self, pdf):
        """The PDF's text as poppler reads it, blanks squeezed."""
        done = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return squeezed(done.stdout)

    def test_the_report_holds_the_verdict_the_serial_and_every_printed_line(self):
        report = self.path("r.pdf")
        done = self.run_cli(["--board-test", "--serial", "SN-0042", "--report", report],
                            imperfections="in0.offset=10;portA.stuck3=1")
        self.assertEqual(done.returncode, 7, done.stdout + done.stderr[-2000:])
        text = self.pdf_text(report)
        self.assertIn("Verdict: failed", text)
        self.assertIn("SN-0042", text)
        printed = [line.strip() for line in done.stdout.splitlines() if line.startswith("  ")
                   and not line.strip().startswith("fixture error")]
        self.assertGreater(len(printed), 20)
        for line in printed:
            self.assertIn(squeezed(line), text)

    def test_a_report_that_cannot_be_written_exits_5_and_leaves_no_file(self):
        report = os.path.join(self.path("missing"), "r.pdf")
        plan = self.write_plan({"planVersion": 1, "steps": [{"kind": "digital"}]})
        done = self.run_cli(["--board-test", plan, "--report", report])
        self.assertEqual(done.returncode, 5, done.stdout + done.stderr[-2000:])
        self.assertIn("ring-etest-cli: " + report + ": ", done.stderr)
        self.assertFalse(os.path.exists(self.path("missing")))
        self.assertEqual(os.listdir(self.dir.name), ["plan.json"])

    def test_a_raw_file_that_cannot_be_written_whole_exits_5_and_leaves_no_file(self):
        plan = self.write_plan({"planVersion": 1, "steps": [
            {"kind": "noise", "channels": [0, 1], "rateHz": 10000, "scans": 20000}]})
        raw = self.path("r.h5")
        # Also past the limit the write fails, said, instead of the signal killing the program.
        done = self.run_cli(["--board-test", plan, "--raw", raw], file_size_limit=16 * 1024)
        self.assertEqual(done.returncode, 5, done.stdout + done.stderr[-2000:])
        self.assertIn("ring-etest-cli: cannot write " + raw + ": ", done.stderr)
        self.assertIn("File too large", done.stderr)
        self.assertEqual(os.listdir(self.dir.name), ["plan.json"])

    def test_the_report_page_is_letter_in_the_us_and_a4_elsewhere(self):
        plan = self.write_plan({"planVersion": 1, "steps": [{"kind": "digital"}]})
        for locale, size in [("en_US.UTF-8", "(letter)"), ("de_DE.UTF-8", "(A4)"),
                             ("C", "(A4)")]:
            with self.subTest(locale=locale):
                report = self.path("r.pdf")
                env = dict(os.environ, LC_ALL=locale)
                done = subprocess.run([CLI, "--board-test", plan, "--report", report], env=env,
                                      capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr[-2000:])
                info = subprocess.run(["pdfinfo", report], capture_output=True, text=True).stdout
                self.assertRegex(info, r"Page size:.*" + re.escape(size))

    def test_ctrl_c_in_the_sweep_puts_the_outputs_back(self):
        plan = self.write_plan({"planVersion": 1, "rest": {"dac0": 0, "dac1": 0, "portA": "input"},
                                "steps": [{"kind": "loopback", "output": 1, "input": 1,
                                           "points": 2000, "settleSeconds": 0.01,
                                           "averageScans": 64, "rateHz": 10000}]})
        env = dict(os.environ, VORTAQ_TRACE_FD="2")
        proc = subprocess.Popen([CLI, "--board-test", plan], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        trace = []
        while True:  # the sweep is on once the output has been set a few times
            line = proc.stderr.readline()
            self.assertTrue(line, "the program ended before the sweep")
            trace.append(line.rstrip("\n"))
            if sum("DACDirect" in t and "channel=1" in t for t in trace) >= 5:
                break
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=60)
        trace += err.splitlines()
        self.assertEqual(proc.returncode, 130, out + err[-2000:])
        calls = [t for t in trace if t.startswith(("DACDirect", "DIO_ConfigureMasked",
                                                   "ADC_BulkContinuousEnd"))]
        self.assertRegex(calls[-3], r"^DACDirect .*channel=0 counts=0 -> 0")
        self.assertRegex(calls[-2], r"^DACDirect .*channel=1 counts=0 -> 0")
        self.assertRegex(calls[-1], r"^DIO_ConfigureMasked .*outputMask=0x00 .*-> 0")
        ended = [i for i, t in enumerate(trace) if t.startswith("ADC_BulkContinuousEnd")]
        restored = [i for i, t in enumerate(trace) if "counts=0 -> 0" in t]
        self.assertTrue(ended and restored and ended[-1] < restored[-1],
                        "the run ends before the outputs go back")
        self.assertIn("Verdict: interrupted", out)

    def test_bad_plans_exit_1_naming_the_place_with_no_device_call(self):
        rows = [
            ('{"planVersion": 1, "steps": [{"kind": "noise", "channels": [16]}]}',
             "steps[0].channels[0]"),
            ('{"planVersion": 1, "steps": [{"kind": "noise", "limits": '
             '{"offsetLsb": {"low": 2, "high": 1}}}]}', "steps[0].limits.offsetLsb"),
            ('{"planVersion": 2, "steps": []}', "planVersion"),
            ('{"planVersion": 1, "steps": [}', "line 1, column 30"),
        ]
        for text, place in rows:
            with self.subTest(place=place):
                with open(self.path("bad.json"), "w") as f:
                    f.write(text)
                done = self.run_cli(["--board-test", self.path("bad.json")])
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(self.path("bad.json") + ": " + place, done.stderr)
                calls = [t for t in done.stderr.splitlines()
                         if t.startswith(("VORTAQ_", "GetDevices", "ADC_", "DIO_", "DACDirect"))]
                self.assertEqual(calls, [])

    def test_the_default_plan_prints_and_reads_back(self):
        done = self.run_cli(["--print-default-plan"])
        self.assertEqual(done.returncode, 0)
        plan = json.loads(done.stdout)
        self.assertEqual(plan["planVersion"], 1)
        histogram = [s for s in plan["steps"] if s["kind"] == "histogram"][0]
        self.assertFalse(histogram["enabled"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

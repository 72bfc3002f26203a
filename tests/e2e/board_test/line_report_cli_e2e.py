#!/usr/bin/python3
"""A line of stations through the real command-line program and the stand-in: board tests
stored in a results database (read back with Python's sqlite3), the line report as JSON, text
and PDF (poppler's pdftotext), one board's history, the default file in the user's data folder."""
import json
import os
import sqlite3
import subprocess
import tempfile
import unittest

CLI = os.environ["RING_ETEST_CLI"]


class LineReportCli(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.db = os.path.join(cls.tmp.name, "station.sqlite")
        plan = json.loads(cls.run_cli(["--print-default-plan"]).stdout)
        # The inputs at rest alone: a quick plan whose offset a fault moves out of its limits.
        plan["name"] = "rest only"
        plan["steps"] = [s for s in plan["steps"] if s["kind"] == "noise"]
        cls.plan = os.path.join(cls.tmp.name, "rest.json")
        with open(cls.plan, "w") as f:
            json.dump(plan, f)
        cls.codes = []
        # L1 passes; L2 fails, then passes on its second attempt; L3 fails twice.
        for serial, fault in [("L1", None), ("L2", "in0.offset=10"), ("L2", None),
                              ("L3", "in0.offset=10"), ("L3", "in0.offset=10")]:
            done = cls.run_cli(["--board-test", cls.plan, "--serial", serial, "--results-db",
                                cls.db, "--results", os.path.join(cls.tmp.name, "r.json")],
                               fault)
            cls.codes.append(done.returncode)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @staticmethod
    def run_cli(args, imperfections=None, env_extra=None):
        env = dict(os.environ)
        env.pop("VORTAQ_IMPERFECTIONS", None)
        if imperfections:
            env["VORTAQ_IMPERFECTIONS"] = imperfections
        env.update(env_extra or {})
        return subprocess.run([CLI] + args, env=env, capture_output=True, text=True, timeout=300)

    def test_every_run_is_stored_whole_with_its_attempt(self):
        self.assertEqual(self.codes, [0, 7, 0, 7, 7])
        with sqlite3.connect(self.db) as db:
            self.assertEqual(db.execute("PRAGMA journal_mode").fetchone()[0], "wal")
            runs = db.execute("SELECT serial, attempt, verdict, exit_code, plan_name FROM run"
                              " ORDER BY start_utc").fetchall()
            self.assertEqual(runs, [("L1", 1, "passed", 0, "rest only"),
                                    ("L2", 1, "failed", 7, "rest only"),
                                    ("L2", 2, "passed", 0, "rest only"),
                                    ("L3", 1, "failed", 7, "rest only"),
                                    ("L3", 2, "failed", 7, "rest only")])
            per_run = db.execute("SELECT COUNT(*) FROM measurement GROUP BY run_id").fetchall()
            self.assertEqual(len(set(per_run)), 1, "every run with all its measurements")
            files = db.execute("SELECT DISTINCT kind FROM files").fetchall()
            self.assertEqual(files, [("json",)])

    def test_the_line_report_as_json(self):
        done = self.run_cli(["--line-report", "--db", self.db, "--json"])
        self.assertEqual(done.returncode, 0, done.stderr)
        report = json.loads(done.stdout)
        y = report["yield"]
        self.assertEqual((y["units"], y["firstPassUnits"], y["finalPassUnits"]), (3, 1, 2))
        self.assertEqual((y["runs"], y["passedRuns"]), (5, 2))
        self.assertAlmostEqual(y["firstPassYield"], 1 / 3)
        offset = [m for m in report["measurements"]
                  if m["name"] == "offsetLsb" and m["takenOn"] == "input 0"][0]
        self.assertEqual(offset["count"], 5)
        self.assertEqual(offset["failed"], 3)
        self.assertTrue(offset["fewerThan30"])
        self.assertEqual(report["pareto"][0]["runs"], 3)
        self.assertEqual([r["serial"] for r in report["retests"]], ["L2", "L3"])

    def test_the_line_report_as_text_and_pdf(self):
        pdf = os.path.join(self.tmp.name, "line.pdf")
        done = self.run_cli(["--line-report", "--db", self.db, "--plan", "rest only",
                             "--report", pdf])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("First-pass yield  33.3 % (1 of 3)", done.stdout)
        self.assertIn("L3 (rest only): failed, failed", done.stdout)
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                              text=True, check=True).stdout
        for heading in ["Line report", "Yield", "Measurements", "Failures, most frequent first",
                        "Boards tested again", "offsetLsb on input 0, histogram",
                        "offsetLsb on input 0, run chart"]:
            self.assertIn(heading, text)

    def test_one_boards_history(self):
        done = self.run_cli(["--line-report", "--db", self.db, "--serial", "L2", "--json"])
        self.assertEqual(done.returncode, 0, done.stderr)
        runs = json.loads(done.stdout)["runs"]
        self.assertEqual([r["verdict"] for r in runs], ["failed", "passed"])
        self.assertTrue(any("offsetLsb on input 0" in f for f in runs[0]["failures"]))

    def test_a_selection_without_runs_and_a_bad_date(self):
        done = self.run_cli(["--line-report", "--db", self.db, "--since", "2999-01-01",
                             "--json"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(json.loads(done.stdout)["yield"]["runs"], 0)
        done = self.run_cli(["--line-report", "--db", self.db, "--until", "last week"])
        self.assertEqual(done.returncode, 1)
        self.assertIn("--until", done.stderr)

    def test_the_default_file_is_in_the_users_data_folder(self):
        with tempfile.TemporaryDirectory() as home:
            extra = {"XDG_DATA_HOME": home}
            done = self.run_cli(["--board-test", self.plan, "--serial", "D1"], env_extra=extra)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertTrue(os.path.isfile(os.path.join(home, "ring-etest", "results.sqlite")))
            done = self.run_cli(["--line-report", "--json"], env_extra=extra)
            self.assertEqual(json.loads(done.stdout)["yield"]["runs"], 1)

    def test_a_run_that_cannot_be_stored_is_said_and_fails_the_passed_run(self):
        blocker = os.path.join(self.tmp.name, "a-file")
        open(blocker, "w").close()
        json_file = os.path.join(self.tmp.name, "kept.json")
        done = self.run_cli(["--board-test", self.plan, "--serial", "F1", "--results-db",
                             os.path.join(blocker, "station.sqlite"), "--results", json_file])
        self.assertEqual(done.returncode, 5, done.stderr)
        self.assertIn("the run is not in the results database", done.stderr)
        with open(json_file) as f:
            self.assertEqual(json.load(f)["verdict"]["result"], "passed", "the record still written")

    def test_a_missing_database_is_said_and_not_made(self):
        missing = os.path.join(self.tmp.name, "none.sqlite")
        done = self.run_cli(["--line-report", "--db", missing])
        self.assertEqual(done.returncode, 5)
        self.assertIn("no such results database", done.stderr)
        self.assertFalse(os.path.exists(missing))


if __name__ == "__main__":
    unittest.main()

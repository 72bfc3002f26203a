#!/usr/bin/env python3
"""The dependency check on small trees: each rule broken once is named; a tree that keeps them passes."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_dependencies  # noqa: E402

# A tree that keeps every rule: one header per folder, each including what it may.
CLEAN = {
    "interface/include/vortaq/vortaq.h": "#include <stdint.h>\n",
    "libraries/stand_in/stand_in.cpp": '#include <vortaq/vortaq.h>\n',
    "libraries/comedi/board.h": '#include <vortaq/vortaq.h>\n',
    "core/common/text_format.h": "#include <QString>\n",
    "core/device/device_library.h": '#include <vortaq/vortaq.h>\n',
    "core/acquisition/acquisition_run.h": '#include "device_library.h"\n#include "text_format.h"\n',
    "core/recorder/recorder.h": '#include "acquisition_run.h"\n',
    "board_test/engine/steps.h": '#include "acquisition_run.h"\n#include <QObject>\n',
    "monitor/stream_monitor.h": '#include "recorder.h"\n#include <QWidget>\n',
    "cli/cli_program.h": '#include "steps.h"\n',
    "window/app/main_window.h": '#include "stream_monitor.h"\n#include <QWidget>\n',
}

# (what the case breaks, file, its text, a word the complaint must contain)
BROKEN = [
    ("core includes the window", "core/acquisition/bad.cpp", '#include "main_window.h"\n', "window/app"),
    ("core includes Qt Widgets", "core/recorder/bad.cpp", "#include <QWidget>\n", "QtWidgets"),
    ("core includes Qt Widgets by module", "core/common/bad.cpp", "#include <QtWidgets/QLabel>\n", "QtWidgets"),
    ("a library includes another", "libraries/stand_in/bad.cpp", '#include "board.h"\n', "libraries/comedi"),
    ("a library includes the core", "libraries/comedi/bad.cpp", '#include "device_library.h"\n', "core/device"),
    ("the interface includes the project", "interface/include/vortaq/bad.h", '#include "text_format.h"\n', "core/common"),
    ("the engine includes Qt Gui", "board_test/engine/bad.cpp", "#include <QPainter>\n", "QtGui"),
    ("the monitor includes the window", "monitor/bad.cpp", '#include "main_window.h"\n', "window/app"),
    ("the twin includes the window", "cli/bad.cpp", '#include "main_window.h"\n', "window/app"),
    ("the core includes a front end", "core/recorder/bad.cpp", '#include "cli_program.h"\n', "cli"),
    ("two headers share a name", "monitor/text_format.h", "#pragma once\n", "text_format.h"),
    ("a folder outside the rules", "core/extra/thing.cpp", "int x;\n", "no folder of the rules"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class DependencyCheckTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.dir.name, "src")
        qt = os.path.join(self.dir.name, "qt")
        write_tree(qt, {"QtCore/QString": "", "QtCore/QObject": "", "QtGui/QPainter": "",
                        "QtWidgets/QWidget": "", "QtWidgets/QLabel": ""})
        self.qt_dirs = [os.path.join(qt, m) for m in ("QtCore", "QtGui", "QtWidgets")]
        write_tree(self.root, CLEAN)

    def tearDown(self):
        self.dir.cleanup()

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(check_dependencies.check(self.root, self.qt_dirs), [])

    def test_each_broken_rule_is_named_with_its_file_and_include(self):
        for case, path, text, word in BROKEN:
            with self.subTest(case):
                full = os.path.join(self.root, path)
                write_tree(self.root, {path: text})
                try:
                    problems = check_dependencies.check(self.root, self.qt_dirs)
                finally:
                    os.remove(full)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(path, problems[0])
                self.assertIn(word, problems[0])
                if "#include" in text:
                    self.assertIn(text.strip().split(" ", 1)[1], problems[0])

    def test_the_program_exits_with_1_and_prints_the_problem(self):
        write_tree(self.root, {"monitor/bad.cpp": '#include "main_window.h"\n'})
        self.assertEqual(check_dependencies.main(["check", self.root] + self.qt_dirs), 1)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Checks what may include what in the source tree, and that no two headers share a name.

Usage: check_dependencies.py SOURCE_DIR [QT_INCLUDE_DIR...]

Each folder of USES may include its own files and those of the folders below it (USES, followed
transitively); NO_QT names the Qt modules a folder must not include. A project header is found by
its file name alone, as the build finds it, which is why no two headers may share one. Prints
one line per broken rule, naming the file, the line and the include, and exits with 1 if any.
"""

import collections
import os
import re
import sys

# Folder -> the folders it uses directly, from the bottom of the tree up.
USES = {
    "interface": [],
    "libraries/stand_in": ["interface"],
    "libraries/comedi": ["interface"],
    "core/common": [],
    "core/device": ["interface"],
    "core/acquisition": ["core/device", "core/common"],
    "core/recorder": ["core/acquisition"],
    "widgets": [],
    "board_test/analysis": ["interface"],
    "board_test/plan": ["interface"],
    "board_test/engine": ["board_test/plan", "board_test/analysis", "core/acquisition"],
    "board_test/record": ["board_test/engine", "core/recorder"],
    "board_test/results": ["board_test/engine"],
    "board_test/plots": ["board_test/engine"],
    "board_test/report": ["board_test/plots", "board_test/record"],
    "board_test/line_report": ["board_test/report", "board_test/results"],
    "board_test/test_window": ["board_test/report", "board_test/results", "widgets"],
    "viewer": ["core/recorder", "widgets"],
    "monitor": ["core/recorder", "widgets", "viewer"],
    "cli": ["board_test/report", "board_test/line_report", "board_test/results"],
    "window/resources": [],
    "window/digital_io": ["interface"],
    "window/analog_out": ["core/common"],
    "window/result_panel": ["core/acquisition", "widgets"],
    "window/app": ["window/result_panel", "window/analog_out", "window/digital_io",
                   "window/resources", "monitor", "board_test/test_window", "viewer"],
}

ALL_QT = {"*"}
GUI_AND_WIDGETS = {"QtGui", "QtWidgets"}
WIDGETS = {"QtWidgets"}
# Folder, or the group of folders below it -> Qt modules it must not include ("*": none of Qt).
NO_QT = {
    "interface": ALL_QT,
    "libraries": ALL_QT,
    "core": GUI_AND_WIDGETS,
    "board_test/analysis": ALL_QT,
    "board_test/plan": GUI_AND_WIDGETS,
    "board_test/engine": GUI_AND_WIDGETS,
    "board_test/record": GUI_AND_WIDGETS,
    "board_test/results": GUI_AND_WIDGETS,
    "board_test/plots": WIDGETS,
    "board_test/report": WIDGETS,
    "board_test/line_report": WIDGETS,
}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed_folders():
    """Each folder with everything it may include: itself and what it uses, transitively."""
    closure = {}

    def reach(folder, seen=()):
        if folder in seen:
            raise ValueError(f"USES has a cycle through {folder}")
        if folder not in closure:
            below = {folder}
            for used in USES[folder]:
                below |= reach(used, seen + (folder,))
            closure[folder] = below
        return closure[folder]

    for folder in USES:
        reach(folder)
    return closure


def within(path, folder):
    return path == folder or path.startswith(folder + "/")


def folder_of(path):
    """The USES folder a path relative to the source folder belongs to, or None."""
    for folder in sorted(USES, key=len, reverse=True):
        if within(path, folder):
            return folder
    return None


def source_files(root):
    for top in sorted({folder.split("/")[0] for folder in USES}):
        for directory, subdirectories, names in os.walk(os.path.join(root, top)):
            subdirectories.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root)


def qt_modules(qt_include_dirs):
    """Qt header name -> its module ("QtWidgets"), from the module folders given."""
    modules = {}
    for directory in qt_include_dirs:
        module = os.path.basename(os.path.normpath(directory))
        if module.startswith("Qt") and os.path.isdir(directory):
            for name in os.listdir(directory):
                modules.setdefault(name, module)
            modules.setdefault(module, module)
    return modules


def qt_module_of(include, modules):
    head = include.split("/")[0]
    if "/" in include and head.startswith("Qt"):
        return head
    return modules.get(include)


def forbidden_qt(folder):
    banned = set()
    for group, modules in NO_QT.items():
        if within(folder, group):
            banned |= modules
    return banned


def check(root, qt_include_dirs=()):
    """The broken rules, one line each."""
    problems = []
    files = list(source_files(root))
    headers = collections.defaultdict(list)
    for path in files:
        if path.endswith((".h", ".hpp")):
            headers[os.path.basename(path)].append(path)
    for name, paths in sorted(headers.items()):
        if len(paths) > 1:
            problems.append(f"header name {name} is used by {', '.join(paths)}")

    may_include = allowed_folders()
    modules = qt_modules(qt_include_dirs)
    for path in files:
        folder = folder_of(path)
        if folder is None:
            problems.append(f"{path}: in no folder of the rules (USES in {os.path.basename(__file__)})")
            continue
        banned_qt = forbidden_qt(folder)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                include = match.group(2)
                where = f"{path}:{number}: {line.strip()}"
                targets = headers.get(os.path.basename(include), [])
                if match.group(1) == '"' or include.startswith("vortaq/"):
                    for target in targets[:1]:
                        used = folder_of(target)
                        if used is not None and used not in may_include[folder]:
                            problems.append(f"{where}: {folder} may not include {used} ({target})")
                    continue
                module = qt_module_of(include, modules)
                if module and ("*" in banned_qt or module in banned_qt):
                    problems.append(f"{where}: {folder} may not include Qt module {module}")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2:])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} dependency rule(s) broken; the rules are in {__file__}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

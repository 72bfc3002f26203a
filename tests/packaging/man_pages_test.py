#!/usr/bin/env python3
"""Checks a program's manual page against the program: every option that --help lists is in the
page, and the page's EXIT STATUS names exactly the exit codes of the program.

  man_pages_test.py PROGRAM PAGE [--exit-codes-header FILE]

The exit codes come from the "Exit codes:" part of --help, or, for a program whose help has
none, from a header of named constants (`kName = N;`).
"""
import argparse
import os
import re
import subprocess
import sys

# "  --preset <NAME>", "  -h, --help", "  --json": the names at the start of an option row.
OPTION_ROW = re.compile(r"^  (-[^\s,<]+)(?:, (--[^\s<]+))?")
# A row of the exit-code table: "  130  interrupted ...".
EXIT_ROW = re.compile(r"^  (\d+)\s{2,}")
# Codes in a sentence that gives each with its meaning: "exits with 0 passed, 1 a usage ...".
EXIT_IN_SENTENCE = re.compile(r"\b(\d+)\s+(?=[a-z])")
HEADER_CODE = re.compile(r"\bk\w+\s*=\s*(\d+)\s*;")


def help_text(program):
    environment = dict(os.environ)
    # --help needs no display; none is given, so that the check holds where there is none.
    environment.pop("DISPLAY", None)
    environment.pop("WAYLAND_DISPLAY", None)
    done = subprocess.run([program, "--help"], capture_output=True, text=True,
                          env=environment, timeout=60, check=False)
    if done.returncode != 0:
        sys.exit(f"{program} --help exited with {done.returncode}: {done.stderr}")
    return done.stdout


def options_of(text):
    options = set()
    for line in text.splitlines():
        match = OPTION_ROW.match(line)
        if match:
            options.update(name for name in match.groups() if name)
    return options


def help_exit_codes(text):
    _, found, tail = text.partition("\nExit codes:\n")
    if not found:
        return None
    codes = set()
    for line in tail.splitlines():
        match = EXIT_ROW.match(line)
        if match:
            codes.add(int(match.group(1)))
    for sentence in re.findall(r"exits with (.*?)(?:;|$)", tail.replace("\n", " ")):
        codes.update(int(code) for code in EXIT_IN_SENTENCE.findall(sentence))
    return codes


def header_exit_codes(path):
    with open(path, encoding="utf-8") as header:
        return {int(code) for code in HEADER_CODE.findall(header.read())}


def page_text(path):
    with open(path, encoding="utf-8") as page:
        return page.read()


def unescaped(roff):
    """The page's text as man shows it, near enough to find names: no font changes, no
    escaped hyphens."""
    text = re.sub(r"\\f[BIRP]", "", roff)
    return text.replace("\\-", "-")


def section(roff, name):
    match = re.search(rf"^\.SH {re.escape(name)}\n(.*?)(?=^\.SH |\Z)", roff, re.M | re.S)
    return match.group(1) if match else ""


def page_exit_codes(roff):
    # Each code is the tag of a paragraph: ".TP" then ".B 130".
    return {int(code) for code in re.findall(r"^\.TP\n\.B (\d+)\s*$", section(roff, "EXIT STATUS"),
                                             re.M)}


def page_options(roff):
    """The option names of the OPTIONS section's paragraph tags: the line after each ".TP" or
    ".TQ", such as ".BI \\-\\-rate " hz"" or ".BR \\-h ", " \\-\\-help"."""
    tags = re.findall(r"^\.T[PQ]\n(.*)$", section(roff, "OPTIONS"), re.M)
    return {name for tag in tags
            for name in re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", unescaped(tag))}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("page")
    parser.add_argument("--exit-codes-header")
    arguments = parser.parse_args()

    text = help_text(arguments.program)
    roff = page_text(arguments.page)
    name = os.path.basename(arguments.page)
    failures = []

    options = options_of(text)
    if not options:
        failures.append(f"no option found in {arguments.program} --help")
    missing = sorted(options - page_options(roff))
    if missing:
        failures.append(f"{name} describes no option {', '.join(missing)} (--help lists it)")

    codes = help_exit_codes(text)
    if codes is None:
        if not arguments.exit_codes_header:
            failures.append("--help lists no exit codes and no header was given")
            codes = set()
        else:
            codes = header_exit_codes(arguments.exit_codes_header)
    if not codes:
        failures.append("no exit code found for the program")
    in_page = page_exit_codes(roff)
    if codes - in_page:
        failures.append(f"{name}'s EXIT STATUS lacks the codes "
                        f"{', '.join(map(str, sorted(codes - in_page)))}")
    if in_page - codes:
        failures.append(f"{name}'s EXIT STATUS names the codes "
                        f"{', '.join(map(str, sorted(in_page - codes)))} that the program does "
                        f"not have")

    for failure in failures:
        print(f"man_pages_test: {failure}")
    if failures:
        return 1
    print(f"man_pages_test: {name}: {len(options)} options and exit codes "
          f"{', '.join(map(str, sorted(codes)))} all described")
    return 0


if __name__ == "__main__":
    sys.exit(main())

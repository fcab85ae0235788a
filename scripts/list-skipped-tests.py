#!/usr/bin/env python3
"""Lists every test that ctest's JUnit files (one per build) show as skipped, with its reasons.

The reasons are the "skip reason:" lines the test programs print (testsupport/TestRun.h); a test
ctest did not run for a reason of its own shows ctest's.
Usage: list-skipped-tests.py <build folder>:<junit file> ...
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

REASON = "skip reason: "


def skipped_tests(junit_file):
    for case in ElementTree.parse(junit_file).getroot().iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None:
            continue
        output = case.findtext("system-out") or ""
        reasons = [line[len(REASON):] for line in output.splitlines() if line.startswith(REASON)]
        yield case.get("name"), reasons or ["(ctest: " + skipped.get("message", "not run") + ")"]


def main(arguments):
    listed = 0
    lines = []
    for argument in arguments:
        build, junit_file = argument.split(":", 1)
        if not os.path.exists(junit_file):
            lines.append(f"  {build}: no results (its ctest run wrote none)")
            continue
        for name, reasons in skipped_tests(junit_file):
            listed += 1
            lines.append(f"  {build}: {name}")
            lines.extend(f"      {reason}" for reason in reasons)
    print(f"Skipped tests: {listed}")
    print("\n".join(lines) if lines else "  none")


if __name__ == "__main__":
    main(sys.argv[1:])

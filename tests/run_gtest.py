#!/usr/bin/python3
"""Runs one gtest binary (or one suite of it) under Wine and judges it by what it reports.

Wine ends a crashed process with exit code 0, so the exit code alone proves nothing. The run
passes only when the binary wrote its XML report, the report holds exactly the number of tests
that the sources list for the filter, each of them ran, none failed, and the exit code is 0.
Otherwise the verdict names what happened: the test that was running when the binary crashed,
hung or stopped early, with Wine's crash line, or the tests that failed.

    run_gtest.py --tests N --timeout S --report FILE.xml -- COMMAND [ARGUMENTS...]

COMMAND is started in a session of its own and ended with everything it started when the time
bound runs out. The last line printed is the verdict ("gtest verdict: ...").
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

RUN_LINE = re.compile(r"^\[ RUN      \] (\S+)")
END_LINE = re.compile(r"^\[ *(OK|FAILED|SKIPPED) *\] (\S+)")
# What Wine prints when a process dies of an exception, and when it loses its server.
CRASH_LINE = re.compile(r"Unhandled|wine client error|err:seh|Backtrace:|^=>")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tests", type=int, required=True, help="tests the sources list for the filter")
    parser.add_argument("--timeout", type=float, required=True, help="seconds before the run is ended")
    parser.add_argument("--report", required=True, help="where gtest writes its XML report")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    if arguments.command[:1] == ["--"]:
        arguments.command = arguments.command[1:]
    if not arguments.command:
        parser.error("no command")
    return arguments


def run(command, timeout):
    """Runs the command with its output in a file; returns (exit code or None on time-out, text)."""
    with tempfile.TemporaryFile(mode="w+b") as output:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        deadline = time.monotonic() + timeout
        code = None
        while time.monotonic() < deadline:
            code = process.poll()
            if code is not None:
                break
            time.sleep(0.05)
        if code is None:
            end_session(process)
        output.seek(0)
        return code, output.read().decode("utf-8", "replace")


def end_session(process):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=5)
            return
        except subprocess.TimeoutExpired:
            continue


def last_unfinished_test(text):
    running = None
    for line in text.splitlines():
        started = RUN_LINE.match(line)
        if started:
            running = started.group(1)
            continue
        ended = END_LINE.match(line)
        if ended and ended.group(2) == running:
            running = None
    return running


def read_report(path):
    """The test cases of the report as (name, ran, failed, skipped), or None when there is none."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError):
        return None
    cases = []
    for case in root.iter("testcase"):
        name = case.get("classname", "?") + "." + case.get("name", "?")
        ran = case.get("status") == "run"
        failed = case.find("failure") is not None or case.find("error") is not None
        skipped = case.get("result") == "skipped" or case.find("skipped") is not None
        cases.append((name, ran, failed, skipped))
    return cases


def verdict(code, text, cases, expected, timeout):
    """Failure reasons; an empty list is a pass."""
    reasons = []
    if code is None:
        reasons.append("no end within %g s" % timeout)
    if cases is None:
        if code is not None:
            reasons.append("ended with exit code %d without its report: it crashed or stopped early" % code)
        running = last_unfinished_test(text)
        reasons.append("the test running at the end: " + (running or "none had started"))
        crash = [line.strip() for line in text.splitlines() if CRASH_LINE.search(line)]
        reasons.extend("Wine: " + line.removeprefix("wine: ") for line in crash[:12])
        return reasons
    ran = [c for c in cases if c[1]]
    if len(cases) != expected or len(ran) != expected:
        reasons.append("the report holds %d tests, %d of them run; the sources list %d"
                       % (len(cases), len(ran), expected))
    reasons.extend("failed: " + c[0] for c in cases if c[2])
    if code not in (0, None) and not reasons:
        reasons.append("exit code %d although every test passed" % code)
    return reasons


def main():
    arguments = parse_arguments()
    report = os.path.abspath(arguments.report)
    os.makedirs(os.path.dirname(report), exist_ok=True)
    if os.path.exists(report):
        os.remove(report)
    # The binary is a Windows program: the report's path as Wine's drive Z: shows the host's root.
    command = arguments.command + ["--gtest_output=xml:Z:" + report.replace("/", "\\")]
    code, text = run(command, arguments.timeout)
    sys.stdout.write(text)
    cases = read_report(report)
    reasons = verdict(code, text, cases, arguments.tests, arguments.timeout)
    if reasons:
        print("gtest verdict: FAILED - " + "; ".join(reasons))
        return 1
    skipped = sum(1 for c in cases if c[3])
    print("gtest verdict: passed, %d of %d tests run%s" % (len(cases), arguments.tests,
                                                          ", %d skipped" % skipped if skipped else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs each test program whole, once, in one process.

ctest runs every test in a process of its own, so a test that leaves process-wide state behind
(a singleton, an installed table, a clock, a file) for the tests after it passes there. Run whole,
the programs show it. The programs are those of the tests that ctest would run with the same
arguments (so a label or name filter narrows them too), each started as ctest starts its tests:
from the test's folder, with the test's environment. Each program's output goes to
BUILD_DIR/whole-programs/<program>.log; the end of a failing one's is printed.
    run_whole_programs.py BUILD_DIR JOBS [CTEST_ARGUMENTS...]
"""
import json
import os
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

TIMEOUT_SECONDS = 900  # the slowest program, the scenario driver's own tests, takes about 200
TAIL_LINES = 30
FAILED_TEST_LINES = 60  # of each failed test's own output, from its start to its verdict


class Program:
    def __init__(self, path, directory, environment):
        self.path = path
        self.directory = directory
        self.environment = environment  # "NAME=value" texts

    @property
    def name(self):
        return Path(self.path).name


def programs(listing):
    """The test programs of a `ctest --show-only=json-v1` listing: the commands of its tests that
    run one test of a test program (by its filter argument), once each, in name order."""
    found = {}
    for test in listing.get("tests", []):
        command = test.get("command") or []
        if not any(argument.startswith("--gtest_filter=") for argument in command[1:]):
            continue
        if command[0] in found:
            continue
        properties = {item["name"]: item["value"] for item in test.get("properties", [])}
        environment = properties.get("ENVIRONMENT", [])
        if isinstance(environment, str):
            environment = [environment]
        found[command[0]] = Program(command[0], properties.get("WORKING_DIRECTORY"), environment)
    return sorted(found.values(), key=lambda program: program.name)


def run(program, log_folder, timeout):
    """Runs one program whole; answers (passed, seconds, the end of its output)."""
    environment = dict(os.environ)
    for setting in program.environment:
        name, _, value = setting.partition("=")
        environment[name] = value
    start = time.monotonic()
    log = Path(log_folder) / f"{program.name}.log"
    with open(log, "wb") as output:
        try:
            done = subprocess.run([program.path], cwd=program.directory, env=environment,
                                  stdout=output, stderr=subprocess.STDOUT, timeout=timeout)
            passed, ending = done.returncode == 0, f"exit code {done.returncode}"
        except subprocess.TimeoutExpired:
            passed, ending = False, f"still running after {timeout} s, stopped"
    seconds = time.monotonic() - start
    lines = log.read_text(errors="replace").splitlines()
    shown = [] if passed else failed_tests(lines)
    return passed, seconds, "\n".join(shown + lines[-TAIL_LINES:] + [f"{program.name}: {ending}"])


def failed_tests(lines):
    """The output of each failed test, from its "[ RUN      ]" line to its "[  FAILED  ]" line
    (its last lines when longer), so that a failure's cause is shown and not only the summary."""
    shown, running = [], []
    for line in lines:
        if line.startswith("[ RUN      ]"):
            running = [line]
        elif running:
            running.append(line)
            if line.startswith("[       OK ]"):
                running = []
            elif line.startswith("[  FAILED  ]"):
                if len(running) > FAILED_TEST_LINES:
                    running = [running[0], "[...]"] + running[-FAILED_TEST_LINES:]
                shown += running + [""]
                running = []
    return shown


def longest_first(chosen, durations):
    """The programs in the order to start them: those that took longest last time first, so that
    the slowest does not start last; a program never timed counts as the longest."""
    return sorted(chosen, key=lambda program: -durations.get(program.name, float("inf")))


def run_all(chosen, jobs, log_folder, timeout=TIMEOUT_SECONDS):
    """Runs the programs side by side; prints a line for each and the end of each failing one's
    output; answers whether all passed."""
    Path(log_folder).mkdir(parents=True, exist_ok=True)
    timings = Path(log_folder) / "durations.json"
    try:
        durations = json.loads(timings.read_text())
    except (OSError, ValueError):
        durations = {}
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        started = {program.name: pool.submit(run, program, log_folder, timeout)
                   for program in longest_first(chosen, durations)}
        results = [started[program.name].result() for program in chosen]
    for program, (_, seconds, _) in zip(chosen, results):
        durations[program.name] = round(seconds, 1)
    timings.write_text(json.dumps(durations, indent=1, sort_keys=True) + "\n")
    failed = []
    for program, (passed, seconds, tail) in zip(chosen, results):
        print(f"{'passed' if passed else 'FAILED'} run whole: {program.name} ({seconds:.0f} s)")
        if not passed:
            failed.append((program, tail))
    for program, tail in failed:
        print(f"\n--- the end of {program.name}'s output ({Path(log_folder) / program.name}.log)")
        print(tail)
    if failed:
        names = ", ".join(program.name for program, _ in failed)
        print(f"\n{len(failed)} of {len(chosen)} test programs fail run whole: {names}")
    else:
        print(f"{len(chosen)} test program{'' if len(chosen) == 1 else 's'} pass run whole")
    return not failed


def listing_of(build, ctest_arguments):
    done = subprocess.run(["ctest", "--show-only=json-v1", *ctest_arguments], cwd=build,
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"ctest could not list the tests:\n{done.stderr}")
    return json.loads(done.stdout)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build = Path(sys.argv[1]).resolve()
    jobs = int(sys.argv[2])
    chosen = programs(listing_of(build, sys.argv[3:]))
    if not chosen:
        print("no test program among the chosen tests")
        return 0
    return 0 if run_all(chosen, jobs, build / "whole-programs") else 1


if __name__ == "__main__":
    sys.exit(main())

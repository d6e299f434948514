#!/usr/bin/env python3
"""Fails when a coroutine takes a reference parameter, by clang-tidy's check of that name.

Only files that hold a coroutine are read, and a file that passed is not read again until its
text changes (the stamps live in the build folder), so a second run takes a moment.
    check_coroutines.py ROOT BUILD_DIR JOBS
"""
import hashlib
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

TIDY = "clang-tidy-19"
CHECK = "cppcoreguidelines-avoid-reference-coroutine-parameters"
COROUTINE = re.compile(rb"\bco_(await|return|yield)\b")
FOLDERS = ("src", "tests", "bench")
SKIPPED = ("tests/compile_checks/",)  # mistakes kept on purpose, behind a macro


def sources(root):
    for folder in FOLDERS:
        for file in sorted((root / folder).rglob("*")):
            relative = file.relative_to(root).as_posix()
            if file.suffix not in (".h", ".cpp") or relative.startswith(SKIPPED):
                continue
            text = file.read_bytes()
            if COROUTINE.search(text):
                yield file, text


def stamp_of(text, version):
    return hashlib.sha1(version + b"\0" + CHECK.encode() + b"\0" + text).hexdigest()


def check(file, build):
    command = [TIDY, "-p", str(build), f"--checks=-*,{CHECK}", "--warnings-as-errors=*",
               "--quiet", str(file)]
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    root = Path(sys.argv[1]).resolve()
    build = Path(sys.argv[2]).resolve()
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    version = subprocess.run([TIDY, "--version"], capture_output=True).stdout
    stamps = build / "coroutine-check"
    stamps.mkdir(parents=True, exist_ok=True)
    due = []
    for file, text in sources(root):
        stamp = stamps / stamp_of(text, version)
        if not stamp.exists():
            due.append((file, stamp))
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda item: (item, check(item[0], build)), due))
    faults = 0
    for (file, stamp), (code, output) in results:
        if code == 0:
            stamp.touch()
            continue
        faults += 1
        print(output.strip())
    if faults:
        print(f"{faults} file(s) hold a coroutine that takes a reference parameter")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

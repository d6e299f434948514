#!/usr/bin/env python3
"""Fails, naming each one with its length, on a source file under src/ of more than 1,000 lines:
a file that long holds more than one job and is split along them.

Usage: check_source_lengths.py [ROOT]"""
import sys
from pathlib import Path

LIMIT = 1000
SOURCES = (".h", ".hpp", ".cpp", ".inl")


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    long_files = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        with path.open("rb") as text:
            lines = sum(1 for _ in text)
        if lines > LIMIT:
            long_files.append((path.relative_to(root), lines))
    for path, lines in long_files:
        print(f"{path}: {lines} lines, over {LIMIT:,}: split it along its jobs", file=sys.stderr)
    return 1 if long_files else 0


if __name__ == "__main__":
    sys.exit(main())

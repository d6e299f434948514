#!/usr/bin/env python3
"""Fails when a source under src/ includes a header of a layer above its own."""
import re
import sys
from pathlib import Path

ORDER = ["engine", "platform", "pellwick", "game", "app"]
ALLOWED = {layer: set(ORDER[: i + 1]) for i, layer in enumerate(ORDER)}
ALLOWED["localserver"] = {"engine", "localserver"}
ALLOWED["app"].add("localserver")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def load_table(root):
    table = []
    for line in (root / "scripts/lib/layers.txt").read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            folder, layer = line.split()
            table.append((folder.rstrip("/") + "/", layer))
    return sorted(table, key=lambda row: -len(row[0]))


def layer_of(path, table):
    for folder, layer in table:
        if path.startswith(folder):
            return layer
    return "game"


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    table = load_table(root)
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".hpp", ".cpp", ".inl"):
            continue
        relative = file.relative_to(src).as_posix()
        own = layer_of(relative, table)
        text = file.read_text(errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if not (src / target).exists():
                continue
            theirs = layer_of(target, table)
            if theirs not in ALLOWED[own]:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"src/{relative}:{line}: {own} code includes {theirs} header {target}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) point up the layer order (see scripts/lib/layers.txt)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when a source under src/ includes a header of a layer above its own (scripts/lib/layers.txt)."""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def load(root):
    order, table = [], []
    for line in (root / "scripts/lib/layers.txt").read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("order:"):
            order = line.split(":", 1)[1].split()
            continue
        path, layer = line.split()
        if layer not in order and layer != "localserver":
            sys.exit(f"scripts/lib/layers.txt: layer {layer} of {path} is not in the order line")
        table.append((path.rstrip("/"), layer))
    return order, sorted(table, key=lambda row: -len(row[0]))


def layer_of(path, table):
    stem = path.rsplit(".", 1)[0]
    for prefix, layer in table:
        if path.startswith(prefix + "/") or stem == prefix:
            return layer
    return "game"


def allowed(own, theirs, order):
    if own == "localserver":
        return theirs in ("engine", "localserver")
    if theirs == "localserver":
        return own == "app"
    return order.index(theirs) <= order.index(own)


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    order, table = load(root)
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
            if not allowed(own, theirs, order):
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

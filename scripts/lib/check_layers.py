#!/usr/bin/env python3
"""Checks the order of src/ that scripts/lib/layers.txt states, and fails on any fault:
- a source includes a header of a layer above its own;
- a source that no row of layers.txt places;
- two folders of the game that include each other both ways (a folder is a top folder of src/, or
  one of its first-level subfolders where layers.txt puts its subfolders on different levels).
Wrong-way includes listed in scripts/lib/layer_debts.txt are reported as owed, not as faults, and a
listed one that is gone must leave the list, so that it only shrinks.

Usage: check_layers.py [ROOT]"""
import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".inl")
STANDS_APART = "localserver"


def load(root):
    order, table = [], []
    for number, line in enumerate((root / "scripts/lib/layers.txt").read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("order:"):
            order += line.split(":", 1)[1].split()
            continue
        fields = line.split()
        if len(fields) != 2:
            sys.exit(f"scripts/lib/layers.txt:{number}: a row is a path and a layer: {line}")
        path, layer = fields
        if layer not in order and layer != STANDS_APART:
            sys.exit(f"scripts/lib/layers.txt:{number}: layer {layer} of {path} is not in an order line")
        table.append((path.rstrip("/"), layer))
    return order, sorted(table, key=lambda row: -len(row[0]))


def layer_of(path, table):
    stem = path.rsplit(".", 1)[0]
    for prefix, layer in table:
        if path.startswith(prefix + "/") or stem == prefix:
            return layer
    return None


def allowed(own, theirs, order):
    if own == STANDS_APART:
        return theirs in ("engine", STANDS_APART)
    if theirs == STANDS_APART:
        return own == "app"
    return order.index(theirs) <= order.index(own)


def game_units(order, table):
    """The folder of a game source that the knot rule compares, or None for general code."""
    first_game = order.index("pellwick") + 1
    layers_of_top = defaultdict(set)
    for prefix, layer in table:
        layers_of_top[prefix.split("/")[0]].add(layer)
    split = {top for top, layers in layers_of_top.items() if len(layers) > 1}

    def unit(path, layer):
        if layer is None or layer == STANDS_APART or order.index(layer) < first_game or layer == "app":
            return None
        parts = path.split("/")
        if parts[0] in split and len(parts) > 2:
            return parts[0] + "/" + parts[1]
        return parts[0]

    return unit


def read_debts(root):
    path = root / "scripts/lib/layer_debts.txt"
    if not path.exists():
        return set()
    debts = set()
    for line in path.read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            source, _, target = line.partition(" -> ")
            debts.add((source.strip(), target.strip()))
    return debts


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    order, table = load(root)
    unit = game_units(order, table)
    debts = read_debts(root)
    faults, owed = [], set()
    between = defaultdict(list)
    for file in sorted(src.rglob("*")):
        if file.suffix not in SOURCES:
            continue
        relative = file.relative_to(src).as_posix()
        own = layer_of(relative, table)
        if own is None:
            faults.append(f"src/{relative}: no row of scripts/lib/layers.txt places it")
            continue
        text = file.read_text(errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if not (src / target).exists():
                continue
            theirs = layer_of(target, table)
            if theirs is None:
                continue
            line = text.count("\n", 0, match.start()) + 1
            where = f"src/{relative}:{line}"
            if not allowed(own, theirs, order):
                if (relative, target) in debts:
                    owed.add((relative, target))
                else:
                    faults.append(f"{where}: {own} code includes {theirs} header {target}")
                continue
            a, b = unit(relative, own), unit(target, theirs)
            if a and b and a != b:
                between[(a, b)].append((where, relative, target))
    for (a, b), places in sorted(between.items()):
        if a < b and (b, a) in between:
            for where, relative, target in places + between[(b, a)]:
                if (relative, target) in debts:
                    owed.add((relative, target))
                else:
                    faults.append(f"{where}: {a} and {b} include each other; this include is one of them")
    for relative, target in sorted(debts - owed):
        faults.append(f"scripts/lib/layer_debts.txt: {relative} -> {target} is paid: remove the line")
    for fault in faults:
        print(fault)
    if owed:
        print(f"{len(owed)} wrong-way include(s) still owed (scripts/lib/layer_debts.txt)")
    if faults:
        print(f"{len(faults)} fault(s) in the order of src/ (see scripts/lib/layers.txt)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

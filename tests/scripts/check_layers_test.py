#!/usr/bin/env python3
"""The order check of src/ (scripts/lib/check_layers.py) run on small trees of its own."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts/lib/check_layers.py"

LAYERS = """order: engine pellwick
order: low high app
engine        engine
services      pellwick
low           low
high          high
high/screens  high
"""


class Tree:
    def __init__(self, files, layers=LAYERS, debts=None):
        self.dir = tempfile.TemporaryDirectory()
        root = Path(self.dir.name)
        (root / "scripts/lib").mkdir(parents=True)
        (root / "scripts/lib/layers.txt").write_text(layers)
        if debts is not None:
            (root / "scripts/lib/layer_debts.txt").write_text(debts)
        for path, includes in files.items():
            file = root / "src" / path
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text("".join(f'#include "{target}"\n' for target in includes))
        self.root = root

    def check(self):
        run = subprocess.run([sys.executable, str(CHECK), str(self.root)], capture_output=True, text=True)
        return run.returncode, run.stdout


class CheckLayersTest(unittest.TestCase):
    def test_an_include_down_the_order_passes(self):
        code, out = Tree({"high/a.cpp": ["low/b.h"], "low/b.h": ["engine/c.h"], "engine/c.h": []}).check()
        self.assertEqual(code, 0, out)

    def test_a_wrong_way_include_fails_naming_the_source_and_the_header(self):
        code, out = Tree({"low/b.cpp": ["high/a.h"], "high/a.h": []}).check()
        self.assertEqual(code, 1)
        self.assertIn("src/low/b.cpp:1: low code includes high header high/a.h", out)

    def test_general_code_never_includes_the_game(self):
        code, out = Tree({"services/s.cpp": ["low/b.h"], "low/b.h": []}).check()
        self.assertEqual(code, 1)
        self.assertIn("pellwick code includes low header low/b.h", out)

    def test_a_source_that_no_row_places_fails(self):
        code, out = Tree({"stray/x.cpp": []}).check()
        self.assertEqual(code, 1)
        self.assertIn("src/stray/x.cpp: no row of scripts/lib/layers.txt places it", out)

    def test_two_folders_of_one_layer_that_include_each_other_fail(self):
        # The tools sit above the rest of high, so high's subfolders are compared one by one.
        layers = LAYERS.replace("low high app", "low high top app") + "high/menus  high\nhigh/tools  top\n"
        files = {"high/menus/m.cpp": ["high/screens/s.h"], "high/screens/s.cpp": ["high/menus/m.h"],
                 "high/menus/m.h": [], "high/screens/s.h": []}
        code, out = Tree(files, layers).check()
        self.assertEqual(code, 1)
        self.assertIn("high/menus and high/screens include each other", out)

    def test_an_owed_include_passes_and_a_paid_one_must_leave_the_list(self):
        files = {"low/b.cpp": ["high/a.h"], "high/a.h": []}
        code, out = Tree(files, debts="low/b.cpp -> high/a.h\n").check()
        self.assertEqual(code, 0, out)
        self.assertIn("1 wrong-way include(s) still owed", out)
        files = {"low/b.cpp": [], "high/a.h": []}
        code, out = Tree(files, debts="low/b.cpp -> high/a.h\n").check()
        self.assertEqual(code, 1)
        self.assertIn("low/b.cpp -> high/a.h is paid: remove the line", out)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The whole-program run of scripts/test (scripts/lib/run_whole_programs.py) on small programs of
its own."""
import contextlib
import importlib.util
import io
import json
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts/lib/run_whole_programs.py"
spec = importlib.util.spec_from_file_location("run_whole_programs", SCRIPT)
whole = importlib.util.module_from_spec(spec)
spec.loader.exec_module(whole)


def gtest(name, program, directory="/src", environment=("QUORVANE_TEST=1",)):
    return {"name": name, "command": [program, f"--gtest_filter={name}", "--gtest_also_run_disabled_tests"],
            "properties": [{"name": "WORKING_DIRECTORY", "value": directory},
                           {"name": "ENVIRONMENT", "value": list(environment)},
                           {"name": "LABELS", "value": ["x"]}]}


class Folder:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name)

    def program(self, name, body):
        """An executable Python program."""
        path = self.root / name
        path.write_text(f"#!{sys.executable}\nimport os, sys, time\n{body}\n")
        path.chmod(0o755)
        return whole.Program(str(path), str(self.root), ["QUORVANE_TEST=1"])

    def run_all(self, programs, timeout=60):
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            passed = whole.run_all(programs, 2, self.root / "logs", timeout)
        return passed, printed.getvalue()


class ProgramsTest(unittest.TestCase):
    def test_each_test_program_of_the_listing_once_with_the_folder_and_environment_of_its_tests(self):
        listing = {"tests": [
            gtest("B.One", "/build/bin/test_b"),
            gtest("A.One", "/build/bin/test_a", "/a", ["QUORVANE_TEST=1", "EXTRA=2"]),
            gtest("A.Two", "/build/bin/test_a", "/a", ["QUORVANE_TEST=1", "EXTRA=2"]),
            {"name": "scenario/x", "command": ["/build/bin/quorvane-drive", "/src/x.scn"], "properties": []},
            {"name": "scripts/y", "command": ["/usr/bin/python3", "/src/y_test.py"]},
        ]}
        found = whole.programs(listing)
        self.assertEqual([program.name for program in found], ["test_a", "test_b"])
        self.assertEqual(found[0].directory, "/a")
        self.assertEqual(found[0].environment, ["QUORVANE_TEST=1", "EXTRA=2"])

    def test_a_listing_without_test_programs_has_none(self):
        self.assertEqual(whole.programs({"kind": "ctestInfo", "tests": []}), [])


class RunAllTest(unittest.TestCase):
    def test_a_program_runs_without_arguments_from_its_folder_with_its_environment(self):
        folder = Folder()
        program = folder.program("test_here", f"""
ok = sys.argv[1:] == [] and os.getcwd() == {str(folder.root.resolve())!r} and os.environ.get("QUORVANE_TEST") == "1"
print("whole" if ok else "not as ctest runs it")
sys.exit(0 if ok else 1)""")
        passed, printed = folder.run_all([program])
        self.assertTrue(passed, printed)
        self.assertIn("passed run whole: test_here", printed)
        self.assertIn("whole", (folder.root / "logs/test_here.log").read_text())

    def test_a_failing_program_fails_the_run_naming_it_and_showing_the_end_of_its_output(self):
        folder = Folder()
        good = folder.program("test_good", "print('[  PASSED  ] 3 tests.')")
        bad = folder.program("test_bad", """
for i in range(100): print(f"line {i}")
print("[  FAILED  ] Grants.PayTwice", file=sys.stderr)
sys.exit(1)""")
        passed, printed = folder.run_all([bad, good])
        self.assertFalse(passed)
        self.assertIn("passed run whole: test_good", printed)
        self.assertIn("FAILED run whole: test_bad", printed)
        self.assertIn("[  FAILED  ] Grants.PayTwice", printed)
        self.assertNotIn("line 5\n", printed, "only the end of the output")
        self.assertIn("test_bad: exit code 1", printed)
        self.assertIn("1 of 2 test programs fail run whole: test_bad", printed)

    def test_a_program_killed_by_a_signal_or_past_its_time_fails(self):
        folder = Folder()
        crashed = folder.program("test_crash", "os.kill(os.getpid(), 6)")
        slow = folder.program("test_slow", "time.sleep(30)")
        passed, printed = folder.run_all([crashed, slow], timeout=1)
        self.assertFalse(passed)
        self.assertIn("test_crash: exit code -6", printed)
        self.assertIn("test_slow: still running after 1 s, stopped", printed)

    def test_the_programs_that_took_longest_last_time_start_first(self):
        folder = Folder()
        programs = [folder.program(name, "") for name in ("test_a", "test_b", "test_c")]
        order = whole.longest_first(programs, {"test_a": 3.0, "test_b": 40.0})
        self.assertEqual([program.name for program in order], ["test_c", "test_b", "test_a"])
        folder.run_all(programs)
        timed = json.loads((folder.root / "logs/durations.json").read_text())
        self.assertEqual(sorted(timed), ["test_a", "test_b", "test_c"])


if __name__ == "__main__":
    unittest.main()

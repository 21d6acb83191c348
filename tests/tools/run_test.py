"""`./run` and the sample's player: the help answers at once, and a run clears only what runs left."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from project import SOURCE


class RunTest(unittest.TestCase):
    def test_help_comes_before_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            # Any build would go through these, and leave its mark.
            for tool in ("cmake", "dpkg-query", "sudo", "apt-get"):
                stub = Path(folder) / tool
                stub.write_text(f"#!/bin/sh\ntouch {folder}/built\nexit 1\n")
                stub.chmod(0o755)
            environment = dict(os.environ, PATH=f"{folder}:{os.environ['PATH']}")
            result = subprocess.run([SOURCE / "run", "--help"], capture_output=True, text=True, env=environment,
                                    timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("usage: play.py", result.stdout)
            self.assertFalse((Path(folder) / "built").exists())

    def test_leaves_a_folder_that_no_run_made(self):
        # The run's folder was deleted whole before each run, with whatever else it held.
        with tempfile.TemporaryDirectory() as folder:
            notes = Path(folder) / "notes.txt"
            notes.write_text("kept")
            result = subprocess.run(["python3", SOURCE / "sample/play.py", "--build", Path(folder) / "no-build",
                                     "--output", folder, "--headless"], capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn(f"--output {folder} holds what no run left there (notes.txt)", result.stderr)
            self.assertEqual(notes.read_text(), "kept")


unittest.main()

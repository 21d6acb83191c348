"""`./run --help` answers at once: it builds nothing first."""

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


unittest.main()

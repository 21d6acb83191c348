"""A short form of the endurance run: five game minutes of the sample game with map changes, reconnects, a restart of
the scripts and one of the whole client. Memory needs longer to settle, so only the counts are judged, and the sample
after the client's restart is the last one judged; the log must stay clean throughout."""

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from project import BUILD, SOURCE

# What a clean run may still log at WARNING and above.
EXPECTED = [r"GameVersion: \d+\.\d+\.\d+\.\d+$"]


class EnduranceTest(unittest.TestCase):
    def test_counts_level_off_through_map_changes_reconnects_and_restarts(self):
        with tempfile.TemporaryDirectory() as output:
            result = subprocess.run(
                [sys.executable, str(SOURCE / "tools/endure"), "--build", str(BUILD), "--output", output,
                 "--minutes", "5", "--step", "0.1", "--warm-up", "1", "--counts-only"],
                capture_output=True, text=True, timeout=300)
            log = (Path(output) / "client.log").read_text()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        listed = result.stdout.split("Events: ", 1)[1].splitlines()[0]
        events = {name: int(count) for name, count in (item.rsplit(" ", 1) for item in listed.split(", "))}
        self.assertGreaterEqual(events["map"], 3, result.stdout)
        self.assertGreaterEqual(events["reconnect"], 2, result.stdout)
        self.assertEqual(events["signed in again"], events["reconnect"], result.stdout)
        self.assertGreaterEqual(events["restart"], 1, result.stdout)
        self.assertGreaterEqual(events["relaunch"], 1, result.stdout)
        self.assertEqual(events["driver"], 1 + events["restart"] + events["relaunch"], result.stdout)
        unexpected = [line for line in log.splitlines() if re.search(r"\[(WARNING|ERROR|EXCEPT|CRITICAL)\]", line)
                      and not any(re.search(pattern, line) for pattern in EXPECTED)]
        self.assertEqual(unexpected, [])


if __name__ == "__main__":
    unittest.main()

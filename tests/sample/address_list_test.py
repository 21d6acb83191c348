"""The sample's address list gives its hosts as the launcher reads them, so that a failed download can switch host."""

import json
import sys
import tempfile
import unittest
from pathlib import Path

from project import BUILD, SOURCE

sys.path.insert(0, str(SOURCE / "sample"))
import play  # noqa: E402


class AddressListTest(unittest.TestCase):
    def test_names_a_backup_host_in_the_documented_form(self):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "server").mkdir()
            play.publish(BUILD, Path(folder), "127.0.0.1:8123")
            listed = json.loads((Path(folder) / "package/UrlList_Android.txt").read_text())
        hosts = listed["useBackup"].split("|")
        # The launcher switches only among two or more hosts, and starts from the first that the base holds.
        self.assertGreaterEqual(len(hosts), 2)
        self.assertIn(hosts[0], listed["baseUrl"])
        self.assertNotIn("", hosts)


unittest.main()

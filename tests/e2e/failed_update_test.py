"""A content server that fails the update: the package and then the single files that stand in for it. The client
keeps trying, and when it is asked to quit meanwhile it ends cleanly: under the address sanitizer, with no leak."""

import hashlib
import json
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from dev_server import DevServer
from project import pack, program, write

VARIANT = "ArborThemePark/mmo/"




class FailedUpdateTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.server = self.enterContext(DevServer(self.folder / "cdn"))
        self.make_server()
        self.make_package()

    def make_server(self):
        """Version 2 lists a package and a single file; the tests spoil both."""
        root = self.folder / "cdn"
        source = self.folder / "cdn-source"
        write(source / VARIANT / "GameVersion.ab/GameVersion.txt", "\n".join([
            "#version,1,1,0", "#up_c_1_x.zip,0123456789abcdef0123456789abcdef,2000,1",
            "Arbor/Res/r.ab,0123456789abcdef0123456789abcdef,20000,2"]))
        pack(source, "-o", self.folder / "cdn-packed")
        bundle = (self.folder / "cdn-packed" / VARIANT / "GameVersion.ab").read_bytes()
        write(root / "v2/res" / VARIANT / "GameVersion_12.ab", bundle)
        write(root / "v2/pkg/up_c_1_x.zip", bytes(2000))
        write(root / "v2/res/Arbor/Res/r_2.ab", bytes(20000))
        write(root / "v2/res/arbor_3.jar", "jar v2")
        write(root / "config.txt", "default v2\n")
        write(root / "v2/res" / VARIANT / "DriverVersion.txt", "\n".join([
            f"{VARIANT}GameVersion.ab,{hashlib.md5(bundle).hexdigest()},{len(bundle)},12",
            f"arbor.jar,{hashlib.md5(b'jar v2').hexdigest()},6,3"]))

    def make_package(self):
        source = self.folder / "source"
        base = self.server.url().rstrip("/")
        write(source / "UrlList_Android.txt", json.dumps({
            "baseUrl": base, "configFileUrl": base + "/config.txt?v={0}", "updateUrl": base + "/{1}/res",
            "updatePackageUrl": base + "/{1}/pkg", "gameReleaseVersion": "1"}))
        write(source / VARIANT / "GameVersion.ab/GameVersion.txt", "#version,1,0,0")
        write(source / "arbor.jar", "jar v1")
        write(source / "builtin.ab/Driver.scene", json.dumps({"objects": [
            {"name": "URoot", "components": [{"$type": "RectTransform"}, {"$type": "Canvas"}, {"$type": "CanvasScaler"}]},
            {"name": "Driver", "components": [{"$type": "Driver", "uDriverRoot": "@URoot"}]}]}))
        write(source / "builtin.ab/UGameStart.scene", json.dumps({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]}]}))
        pack(source, "-o", self.folder / "package")

    def run_until_asked(self, path, seconds):
        """Runs the client until it has asked for `path` and then `seconds` longer, asks it to quit, and gives its exit
        code and what it wrote to its error stream."""
        errors = self.folder / "stderr.txt"
        command = [program("vesk"), "--package", str(self.folder / "package"), "--data", str(self.folder / "data"),
                   "--headless"]
        with open(errors, "wb") as stream, subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                                            stderr=stream) as client:
            try:
                deadline = time.monotonic() + 120
                while not self.server.content.requests(path) and time.monotonic() < deadline and client.poll() is None:
                    time.sleep(0.05)
                asked = bool(self.server.content.requests(path))
                if asked:
                    time.sleep(seconds)
            finally:
                client.terminate()
                code = client.wait(60)
        self.assertTrue(asked, f"the client never asked for {path}")
        return code, errors.read_text(errors="replace")

    def test_a_client_that_quits_while_package_and_single_file_fail_ends_cleanly(self):
        package, single = "/v2/pkg/up_c_1_x.zip", "/v2/res/Arbor/Res/r_2.ab"
        for case, fault, spoilt, quit_after in [("404 on both", "404", (package, single), single),
                                                ("server stops mid-file", "stall", (package, single), single),
                                                ("server stops mid-package", "stall", (package,), package)]:
            with self.subTest(case):
                self.server.content.clear_faults()
                self.server.content.clear_requests()
                for path in spoilt:
                    self.server.content.set_fault(path, fault, after=1000)
                code, errors = self.run_until_asked(quit_after, 1.5)
                leak = errors.find("LeakSanitizer")
                self.assertEqual(leak, -1, errors[leak:leak + 3000])
                self.assertEqual(code, 0, errors[-3000:])


unittest.main()

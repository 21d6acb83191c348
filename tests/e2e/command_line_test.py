import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from project import program


def run(name, *arguments):
    return subprocess.run([program(name), *map(str, arguments)], capture_output=True, text=True, timeout=120)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.scene = self.folder / "source/builtin.ab/Driver.scene"
        self.scene.parent.mkdir(parents=True)
        self.scene.write_text('{"objects": [{"name": "Empty"}]}')
        self.assertEqual(self.pack().returncode, 0)
        self.client = ["--package", self.folder / "package", "--data", self.folder / "data", "--headless"]

    def pack(self):
        return run("vesk-pack", self.folder / "source", "-o", self.folder / "package")

    def assert_fails(self, result, message):
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(message, result.stderr)

    def test_runs_its_frames(self):
        result = run("vesk", *self.client, "--frames", 3, "--size", "64x32")
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_quits_in_order_on_a_signal(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            with subprocess.Popen([program("vesk"), *map(str, self.client)]) as client:
                status = Path(f"/proc/{client.pid}/status")
                while not int(status.read_text().split("SigCgt:")[1].split()[0], 16) >> signal.SIGTERM - 1 & 1:
                    time.sleep(0.01)
                client.send_signal(number)
                self.assertEqual(client.wait(60), 0)

    def test_writes_its_log_once_with_a_standard_stream_closed(self):
        # The log file took the number of the closed stream, and every line that went to the console went into it too.
        self.scene.write_text('{"objects": [{"name": "Driver", "components": [{"$type": "Driver"}]}]}')
        self.assertEqual(self.pack().returncode, 0)
        for stream in (0, 1, 2):
            with self.subTest(stream):
                shutil.rmtree(self.folder / "data", ignore_errors=True)
                result = subprocess.run([program("vesk"), *map(str, self.client), "--frames", "3"],
                                        preexec_fn=lambda: os.close(stream), capture_output=stream != 2, timeout=120)
                self.assertEqual(result.returncode, 0)
                [log] = (self.folder / "data/log").iterdir()
                lines = log.read_text(encoding="utf-8-sig").splitlines()
                self.assertEqual([line.split(" ", 2)[2] for line in lines if "uDriverRoot not set" in line],
                                 ["[ERROR]: uDriverRoot not set!!!"])

    def test_refuses_a_data_folder_that_it_cannot_write(self):
        # The launcher could store nothing there, and waited for good after its first download.
        data = self.folder / "read-only"
        data.mkdir(mode=0o555)
        self.folder.chmod(0o755)
        as_nobody = (lambda: os.setuid(65534)) if os.geteuid() == 0 else None
        result = subprocess.run([program("vesk"), *map(str, self.client[:2]), "--data", data, "--headless",
                                 "--frames", "3"],
                                preexec_fn=as_nobody, capture_output=True, text=True, timeout=120)
        self.assertEqual((result.returncode, result.stderr),
                         (1, f"vesk: The data folder {data} cannot be written: Permission denied\n"))

    def test_explains_what_is_wrong(self):
        self.assert_fails(run("vesk", *self.client, "--size", "64"), "--size")
        self.assert_fails(run("vesk", "--package", self.folder, "--data", self.folder), "is not a package")
        self.assert_fails(run("vesk", "--bogus"), "The following argument was not expected: --bogus")
        self.assert_fails(run("vesk", "--data", self.folder), "--package is required")
        # Taken as not given, and the run ended with success and no picture.
        self.assert_fails(run("vesk", *self.client, "--frames", 1, "--screenshot", ""),
                          "--screenshot: an empty name names no file or folder")
        for option, value, message in [("--frames", -1, "Value -1 not in range 0 to 2147483647"),
                                       ("--fixed-step", 0, "Value 0 must be a number above 0"),
                                       ("--fixed-step", "nan", "Value nan must be a number above 0"),
                                       # Kept as a float, these became frames of no time, or of no end.
                                       ("--fixed-step", "1e-50",
                                        "Value 1e-50 is too small or too large for the length of a frame"),
                                       ("--fixed-step", "1e39",
                                        "Value 1e39 is too small or too large for the length of a frame")]:
            result = run("vesk", *self.client, option, value)
            self.assert_fails(result, f"{option}: {message}\n")
            self.assertLess(len(result.stderr), 200)

        settings = self.folder / "settings.json"
        settings.write_text('{"graphics.shadowResolution": "high"}')
        self.assert_fails(run("vesk", *self.client, "--settings", settings),
                          f'vesk: {settings}: the setting "graphics.shadowResolution" is wrong: it must be a whole number')

        # Told without the file.
        steps = self.folder / "input.json"
        steps.write_text("[{")
        self.assert_fails(run("vesk", *self.client, "--input", steps), f"vesk: {steps}: line 1, column 3")

        self.scene.write_text('{"objects": [{"layer": 40}]}')
        self.assert_fails(self.pack(), "builtin.ab/Driver.scene, at /objects/0/layer")

        script = self.folder / "script.lua"
        script.write_text("host.step(2, 0.5); error(arg[1] .. require('native').Time.unscaledTime)")
        self.assert_fails(run("vesk-lua", script, "at "), "at 1.0")


unittest.main()

"""What the tools whose output is their result do when it cannot be written, or when they did none of the work."""

import subprocess
import tempfile
import unittest
from pathlib import Path

from project import program

# A sanitized build has no bench, as its figures would mean nothing.
HAS_BENCH = Path(program("vesk-bench")).exists()


class OutputTest(unittest.TestCase):
    def run_into(self, stdout, *command):
        return subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=120)

    def test_fails_when_the_output_is_lost(self):
        # Both ended with success on a full disk, and a script that kept their output kept an empty file.
        with tempfile.TemporaryDirectory() as folder:
            script = Path(folder) / "print.lua"
            script.write_text('print("a result")\n')
            cases = [([program("vesk-lua"), script], "vesk-lua: the standard output could not be written")]
            if HAS_BENCH:
                cases.append(([program("vesk-bench"), "--benchmark_filter=^IdleUpdate$", "--benchmark_min_time=0.01"],
                              "vesk-bench: the results could not be written to the standard output"))
            for command, message in cases:
                with self.subTest(message), open("/dev/full", "w") as full:
                    result = self.run_into(full, *command)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(message, result.stderr)
                with self.subTest("written"):
                    result = self.run_into(subprocess.PIPE, *command)
                    self.assertEqual(result.returncode, 0, result.stderr)

    def test_fails_for_an_error_that_the_frame_loop_caught(self):
        # With the script's globals guarded, the run once failed for reading the flag that would have excused it.
        with tempfile.TemporaryDirectory() as folder:
            script = Path(folder) / "click.lua"
            script.write_text("""
                local native = require "native"
                host.resize(40, 30)
                local canvas = native.SceneObject("Canvas")
                for _, component in ipairs {native.Canvas, native.CanvasRaycaster, native.EventSystem} do
                    canvas:AddComponent(component)
                end
                local object = native.SceneObject("Button")
                object:AddComponent(native.RectTransform):SetParent(canvas.transform, false)
                object.transform.sizeDelta = native.Vector2(40, 30)
                object:AddComponent(native.Image)
                native.UEventListener.Get(object).onClick = function() error("the click broke") end
                host.step()
                host.press(20, 15) host.step() host.release() host.step()
                if arg[1] == "guarded" then
                    setmetatable(_G, {__index = function(_, name) error("undeclared " .. name, 2) end})
                end
            """)
            for case in ["open", "guarded"]:
                with self.subTest(case):
                    result = self.run_into(subprocess.PIPE, program("vesk-lua"), script, case)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn("vesk-lua: the frame loop caught an error", result.stderr)

    @unittest.skipUnless(HAS_BENCH, "this build has no bench")
    def test_fails_when_the_results_file_is_lost(self):
        # The library writes that file itself and ended with success on a full disk.
        command = [program("vesk-bench"), "--benchmark_filter=^IdleUpdate$", "--benchmark_min_time=0.01"]
        for format in ["json", "csv", "console"]:
            with self.subTest(format):
                result = self.run_into(subprocess.DEVNULL, *command, "--benchmark_out=/dev/full",
                                       f"--benchmark_out_format={format}")
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("vesk-bench: the results could not be written to /dev/full", result.stderr)
        with tempfile.TemporaryDirectory() as folder:
            out = Path(folder) / "results.json"
            result = self.run_into(subprocess.DEVNULL, *command, f"--benchmark_out={out}")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn('"name": "IdleUpdate"', out.read_text())

    @unittest.skipUnless(HAS_BENCH, "this build has no bench")
    def test_fails_when_no_benchmark_runs(self):
        # A misspelt filter ran nothing and ended with success, and a script asking for a figure had none.
        result = self.run_into(subprocess.DEVNULL, program("vesk-bench"), "--benchmark_filter=NoSuchBenchmark")
        self.assertEqual(result.returncode, 1)
        self.assertIn("Failed to match any benchmarks against regex: NoSuchBenchmark", result.stderr)


unittest.main()

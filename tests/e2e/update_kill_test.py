"""The client is killed at seeded random moments of its update, or shares its folder with a second client; every later
start must still end with the server's files. LAUNCHER_KILL_SEEDS=200 runs more seeds than the default handful."""

import hashlib
import json
import os
import random
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

from dev_server import DevServer
from project import pack, program, write

VARIANT = "ArborThemePark/mmo/"
RESOURCES = 40


def md5(data):
    return hashlib.md5(data).hexdigest()


def line(path, data, svn):
    return f"{path},{md5(data)},{len(data)},{svn}"




class UpdateKillTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.server = self.enterContext(DevServer(self.folder / "cdn"))
        self.resources = {f"Arbor/Res/r{i}.ab": random.Random(i).randbytes(20000 + 500 * i) for i in range(RESOURCES)}
        self.make_server()
        self.make_package()

    def make_server(self):
        root = self.folder / "cdn"
        in_package = dict(list(self.resources.items())[: RESOURCES // 2])
        listing = "\n".join(line(path, data, 2) for path, data in in_package.items())
        archive = root / "v2/pkg/up_c_1_x.zip"
        archive.parent.mkdir(parents=True)
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as package:
            package.writestr("up_c_1_x.txt", listing)
            for path, data in in_package.items():
                package.writestr(path, data)
        for path, data in self.resources.items():
            name, extension = path.rsplit(".", 1)
            write(root / f"v2/res/{name}_2.{extension}", data)

        zipped = archive.read_bytes()
        game_list = [f"#version,1,1,0", f"#up_c_1_x.zip,{md5(zipped)},{len(zipped)},1"]
        game_list += [line(path, data, 2) for path, data in self.resources.items()]
        write(self.folder / "cdn-source" / VARIANT / "GameVersion.ab/GameVersion.txt", "\n".join(game_list))
        pack(self.folder / "cdn-source", "-o", self.folder / "cdn-packed")
        bundle = (self.folder / "cdn-packed" / VARIANT / "GameVersion.ab").read_bytes()
        write(root / "v2/res" / VARIANT / "GameVersion_12.ab", bundle)
        write(root / "v2/res/arbor_3.jar", "jar v2")
        write(root / "config.txt", "default v2\n")
        write(root / "v2/res" / VARIANT / "DriverVersion.txt",
              "\n".join([line(VARIANT + "GameVersion.ab", bundle, 12), line("arbor.jar", b"jar v2", 3)]))
        self.server_list = {VARIANT + "GameVersion.ab": md5(bundle), "arbor.jar": md5(b"jar v2")}
        self.server_list.update({path: md5(data) for path, data in self.resources.items()})

    def make_package(self):
        source = self.folder / "source"
        base = self.server.url().rstrip("/")
        write(source / "UrlList_Android.txt", json.dumps({
            "baseUrl": base, "configFileUrl": base + "/config.txt?v={0}", "updateUrl": base + "/{1}/res",
            "updatePackageUrl": base + "/{1}/pkg", "gameReleaseVersion": "1"}))
        write(source / VARIANT / "DriverVersion.txt", line("arbor.jar", b"jar v1", 1))
        write(source / "arbor.jar", "jar v1")
        write(source / VARIANT / "GameVersion.ab/GameVersion.txt", "#version,1,0,0")
        write(source / "builtin.ab/Driver.scene", json.dumps({"objects": [
            {"name": "URoot", "components": [{"$type": "RectTransform"}, {"$type": "Canvas"}, {"$type": "CanvasScaler"}]},
            {"name": "Driver", "components": [{"$type": "Driver", "uDriverRoot": "@URoot"}]}]}))
        write(source / "builtin.ab/UGameStart.scene", json.dumps({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]}]}))
        pack(source, "-o", self.folder / "package")

    def client(self, data, frames):
        return [program("vesk"), "--package", str(self.folder / "package"), "--data", str(data), "--headless",
                "--frames", str(frames)]

    def run_until_installed(self, data):
        """Starts the client and waits until it has installed the server's files, or gives up after two minutes."""
        with subprocess.Popen(self.client(data, 10**9), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as client:
            deadline = time.monotonic() + 120
            while self.installed(data) != self.server_list and time.monotonic() < deadline and client.poll() is None:
                time.sleep(0.1)
            client.terminate()
            client.wait(60)
        return self.installed(data) == self.server_list

    def installed(self, data):
        res = data / "res"
        return {path: md5((res / path).read_bytes()) if (res / path).is_file() else None for path in self.server_list}

    def test_every_restart_after_a_kill_ends_with_the_servers_files(self):
        seeds = int(os.environ.get("LAUNCHER_KILL_SEEDS", "4"))
        failures = []
        for seed in range(seeds):
            data = self.folder / f"data{seed}"
            chance = random.Random(seed)
            for _ in range(3):
                with subprocess.Popen(self.client(data, 100000), stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL) as victim:
                    time.sleep(chance.uniform(0.05, 1.5))
                    victim.kill()
                    victim.wait()
            if not self.run_until_installed(data):
                failures.append(seed)
        self.assertEqual(failures, [], f"seeds whose restart did not end with the server's files, of {seeds}")

    def test_two_clients_on_one_folder_take_turns_with_each_file(self):
        # Both pass over the package at once and fetch the same single files, slowly enough to overlap.
        self.server.content.set_fault("/v2/pkg/up_c_1_x.zip", "404")
        for path in self.resources:
            name, extension = path.rsplit(".", 1)
            self.server.content.set_fault(f"/v2/res/{name}_2.{extension}", "slow", after=60000)
        data = self.folder / "shared"
        with subprocess.Popen(self.client(data, 10**9), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as first, \
                subprocess.Popen(self.client(data, 10**9), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as second:
            # The later one fetches again what the other installed meanwhile: both are done when nothing more is asked.
            deadline = time.monotonic() + 240
            asked = -1
            while time.monotonic() < deadline and (self.installed(data) != self.server_list or
                                                   asked != len(self.server.content.requests())):
                asked = len(self.server.content.requests())
                time.sleep(5)
            for client in (first, second):
                client.terminate()
                client.wait(60)
        self.assertEqual(self.installed(data), self.server_list)
        logs = "".join(path.read_text(errors="replace") for path in (data / "log").iterdir())
        for failure in ("SaveContent error", "MD5 error", "starPos"):
            self.assertNotIn(failure, logs)
        left = [path.name for path in (data / "res").rglob("*") if ".dlt" in path.name or path.suffix == ".lock"]
        self.assertEqual(left, [])

    def test_resumes_a_package_by_range_after_a_kill(self):
        self.server.content.set_fault("/v2/pkg/up_c_1_x.zip", "stall", after=100000, times=1)
        data = self.folder / "data"
        partial = data / "updatePackage/up_c_1_x.zip.dlt6"
        with subprocess.Popen(self.client(data, 10**9), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as victim:
            deadline = time.monotonic() + 60
            while not (partial.is_file() and partial.stat().st_size >= 100000) and time.monotonic() < deadline:
                time.sleep(0.05)
            victim.kill()
        self.assertTrue(self.run_until_installed(data))
        ranges = [request.range for request in self.server.content.requests("/v2/pkg/up_c_1_x.zip")]
        self.assertIn("bytes=100000-", ranges)


unittest.main()

"""An application of version 1 starts against a content server of version 2: it takes the new launcher files and the
patch, installs two update packages and the single files, and reaches "StartGame" in the new scripts with the patch in
effect. The second start downloads no content."""

import json
import re
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from dev_server import DevServer
from project import BUILD, pack, program, write

M = "ArborThemePark/mmo/"




def build_id(binary):
    notes = subprocess.run(["readelf", "-n", binary], capture_output=True, text=True, check=True).stdout
    return re.search(r"Build ID: ([0-9a-f]+)", notes)[1]


def stamped_patch():
    data = (BUILD / "patches/vesk-e2e-patch.so").read_bytes()
    mark = b"vesk-patch-build:"
    at = data.index(mark) + len(mark)
    field = build_id(program("vesk")).encode().ljust(64, b"-")
    return data[:at] + field + data[at + 64:]


def game_sources(version, folder, base_url):
    script = f"""
        native = require "native"
        function StepInit(step) return 1 end
        function Update() end
        FixedUpdate, LateUpdate = Update, Update
        function StartGame()
            native.FileUtils.CreateTxtFile(native.PathUtils.root .. "/started.txt",
                "{version} " .. native.ApmSystemHelper.GetNewURL())
        end
    """
    files = {
        "UrlList_Android.txt": json.dumps({
            "baseUrl": base_url, "configFileUrl": base_url + "/config.txt?v={0}", "updateUrl": base_url + "/{1}/res",
            "updatePackageUrl": base_url + "/{1}/pkg", "gameReleaseVersion": "1"}),
        "arbor.jar": f"jar {version}",
        M + "abVarList.ab/list.lists": "{}",
        M + "abDepList.ab/list.lists": "{}",
        M + "saDepList.ab/list.lists": "{}",
        "Arbor/Shaders/AllShader.ab/CurShaderVariants.asset": '{"$type": "ShaderVariantCollection"}',
        "Arbor/Shaders/ShaderList.ab/ShaderList.template": '{"components": [{"$type": "AssetList"}]}',
        "Arbor/PB/pb.ab/login.pb": "\n\r\n\vlogin.proto",  # a schema of no types
        "Arbor/Lua/lua.ab/x.LuaStart.lua": script,
        "Arbor/UI/One/a.ab/a.txt": f"a {version}",
        "Arbor/UI/Two/b.ab/b.txt": f"b {version}",
        "builtin.ab/Driver.scene": json.dumps({"objects": [
            {"name": "URoot", "components": [{"$type": "RectTransform"}, {"$type": "Canvas"},
                                             {"$type": "CanvasScaler"}]},
            {"name": "Driver", "components": [{"$type": "Driver", "uDriverRoot": "@URoot"}]}]}),
        "builtin.ab/UGameStart.scene": json.dumps({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]}]}),
    }
    for path, text in files.items():
        write(folder / path, text)


class UpdateToVersion2Test(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.server = self.enterContext(DevServer(self.folder / "cdn"))
        base = self.server.url().rstrip("/")
        game_sources("v1", self.folder / "v1", base)
        pack(self.folder / "v1", "-o", self.folder / "package", "--application")

        game_sources("v2", self.folder / "v2", base)
        write(self.folder / "v2/Arbor/Code/Mend.ab/MendP_1.bytes.bytes", stamped_patch())
        pack(self.folder / "v2", "-o", self.folder / "cdn-packed", "--server", self.folder / "cdn", "--revision", 2,
             "--update-value", "v2", "--version-a", 3, "--package", "up_c_2_x.zip=Arbor/UI/One/",
             "--package", "up_c_3_x.zip=Arbor/UI/Two/")
        write(self.folder / "cdn/config.txt", "default v2\n")
        self.data = self.folder / "data"
        self.marker = self.data / "started.txt"

    def start(self):
        """Runs the client until its scripts have started, and gives what they wrote."""
        self.marker.unlink(missing_ok=True)
        command = [program("vesk"), "--package", self.folder / "package", "--data", self.data, "--headless"]
        with subprocess.Popen(list(map(str, command)), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as client:
            deadline = time.monotonic() + 120
            while not self.marker.exists() and time.monotonic() < deadline and client.poll() is None:
                time.sleep(0.1)
            client.terminate()
            client.wait(60)
        return self.marker.read_text() if self.marker.exists() else None

    def test_reaches_the_new_scripts_with_the_patch_and_then_downloads_nothing(self):
        self.assertEqual(self.start(), "v2 patched")
        requested = {r.path for r in self.server.content.requests("/v2/")}
        self.assertIn("/v2/pkg/up_c_2_x.zip", requested)
        self.assertIn("/v2/pkg/up_c_3_x.zip", requested)
        self.assertIn("/v2/res/Arbor/Code/Mend_2.ab", requested)
        self.assertIn("/v2/res/Arbor/Lua/lua_2.ab", requested, "a single file")
        self.assertNotIn("/v2/res/Arbor/UI/One/a_2.ab", requested, "packages carry their files")
        self.assertEqual((self.data / "res/arbor.jar").read_text(), "jar v2")

        self.server.content.clear_requests()
        self.assertEqual(self.start(), "v2 patched")
        requested = {r.path for r in self.server.content.requests("/v2/")}
        self.assertEqual(requested, {f"/v2/res/{M}DriverVersion.txt"})

    def test_a_damaged_or_lost_installed_bundle_is_fetched_again_and_the_game_starts(self):
        self.assertEqual(self.start(), "v2 patched")
        scripts = self.data / "res/Arbor/Lua/lua.ab"
        damaged = bytearray(scripts.read_bytes())
        damaged[len(damaged) // 2] ^= 0x5A
        # A lost one was read from the application's older copy, for good.
        for case, spoilt in [("flipped", bytes(damaged)), ("cut", bytes(damaged[:len(damaged) // 2])), ("lost", None)]:
            with self.subTest(case):
                scripts.unlink(missing_ok=True)
                if spoilt is not None:
                    scripts.write_bytes(spoilt)
                self.server.content.clear_requests()
                self.assertEqual(self.start(), "v2 patched")
                requested = [r.path for r in self.server.content.requests("/v2/res/Arbor/Lua/")]
                self.assertEqual(requested, ["/v2/res/Arbor/Lua/lua_2.ab"])


unittest.main()

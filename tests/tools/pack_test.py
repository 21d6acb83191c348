"""What a publisher's mistake does to vesk-pack: it stops with the file and the reason, and writes nothing."""

import hashlib
import json
import os
import resource
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from project import SOURCE, program

SHADER = SOURCE / "sample/content/Arbor/Shaders/AllShader.ab/UnlitTexture.shader"
PICTURE = SOURCE / "sample/content/ArborThemePark/mmo/Arbor/Driver/LoadingBG.ab/LoadingBG.png"  # 640 by 360


class PackTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.source = self.folder / "source"
        self.write("Arbor/Lua/lua.ab/x.LuaStart.lua", "return 1\n")
        self.write("builtin.ab/Driver.scene", '{"objects": []}')

    def write(self, path, text):
        (self.source / path).parent.mkdir(parents=True, exist_ok=True)
        (self.source / path).write_bytes(text.encode() if isinstance(text, str) else text)

    def pack(self, *arguments, output=None, env=None):
        output = output or self.folder / "out/package"
        return subprocess.run([program("vesk-pack"), self.source, "-o", output, "--server", self.folder / "out/server",
                               *arguments], capture_output=True, text=True, errors="replace", timeout=120, env=env)

    def assert_refused(self, result, message):
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(message, result.stderr)
        written = [str(path) for path in self.folder.rglob("*") if path.is_file() and self.source not in path.parents]
        self.assertEqual(written, [], "nothing is written")

    def assert_packed_or_refused(self, result, message):
        """Refused with the message, or, for none, packed without a word and its output removed for the next case."""
        if message:
            self.assert_refused(result, message)
        else:
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            shutil.rmtree(self.folder / "out")

    def test_packs_good_content(self):
        self.write("Arbor/Shaders/AllShader.ab/UnlitTexture.shader", SHADER.read_text())
        result = self.pack("--application", "--package", "up_c_2_x.zip=Arbor/Lua/")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertTrue((self.folder / "out/server/public/pkg/up_c_2_x.zip").is_file())

    def test_packs_a_release_published_again_into_the_same_package(self):
        # Dated by the clock, the package had another digest, and every client downloaded it once more.
        package = self.folder / "out/server/public/pkg/up_c_2_x.zip"
        digests = []
        for attempt in range(2):
            if attempt:
                time.sleep(2.1)  # an archive's dates go by two seconds
            result = self.pack("--package", "up_c_2_x.zip=Arbor/Lua/")
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            digests.append(hashlib.md5(package.read_bytes()).hexdigest())
        self.assertEqual(digests[0], digests[1])

    def test_refuses_other_bytes_under_a_revision_already_published(self):
        # Clients holding the revision's list fetched the new bytes against the old digests, and retried them for ever.
        self.write("Arbor/UI/a.txt", "first")
        for _ in range(2):  # the same bytes again are no change
            result = self.pack("--application", "--revision", "3", "--package", "up_c_2_x.zip=Arbor/UI/")
            self.assertEqual((result.returncode, result.stderr), (0, ""))
        published = self.folder / "out/server/public/res/Arbor/UI/a_3.txt"
        self.write("Arbor/UI/a.txt", "second")
        result = self.pack("--revision", "3", output=self.folder / "again")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn('the revision 3 of "Arbor/UI/a.txt" is published already with other bytes', result.stderr)
        self.assertEqual(published.read_text(), "first")
        self.assertFalse((self.folder / "again").exists(), "nothing is written")
        self.assertEqual(self.pack("--revision", "4").returncode, 0)

    def test_refuses_content_that_a_client_would_fail_on(self):
        script = self.source / "Arbor/Lua/lua.ab/x.LuaStart.lua"
        cases = [
            ("Arbor/Lua/lua.ab/x.LuaStart.lua", "local a = 1\nreturn a\nlocal b\n",
             f"{script}:3: <eof> expected near 'local'"),
            ("Arbor/Shaders/S.ab/Broken.shader", SHADER.read_text().replace("void main() {\n", "void main() {\n    x;\n", 1),
             "Arbor/Shaders/S.ab/Broken.shader:13: error: `x' undeclared"),
            # Saved with lone CRs, it was told to lack its line "#glsl".
            *[("Arbor/Shaders/S.ab/Broken.shader",
               SHADER.read_text().replace("void main() {\n", "void main() {\n    x;\n", 1).replace("\n", line_end),
               "Arbor/Shaders/S.ab/Broken.shader:13: error: `x' undeclared") for line_end in ("\r", "\r\n")],
            ("Arbor/UI/a,b.ab/a.txt", "a", '"Arbor/UI/a,b.ab" holds a comma or a line break'),
            ("Arbor/UI/a\nb.txt", "a", "holds a comma or a line break"),
            (b"Arbor/UI/\xff.txt".decode(errors="surrogateescape"), "a", "the name is not UTF-8"),
            ("Builtin.ab/a.txt", "a", "Builtin.ab and builtin.ab: the names differ only in letter case"),
            # A client fetches a file from an address made of its name, and would ask for another file or none.
            ("Arbor/UI/a#b.txt", "a", '"Arbor/UI/a#b.txt" holds "#", "?", a brace, a backslash'),
            ("Arbor/UI/a?b.ab/a.txt", "a", '"Arbor/UI/a?b.ab" holds "#", "?"'),
            ("Arbor/UI/a%41.txt", "a", '"Arbor/UI/a%41.txt" holds'),
            ("Arbor/UI/a{0}.txt", "a", '"Arbor/UI/a{0}.txt" holds'),
            ("Arbor/..\\a.txt", "a", '"Arbor/..\\a.txt" holds'),
            # Saved with an extension in capitals, a script went unchecked, a picture reached clients as text, and a
            # bundle's folder as loose files.
            ("Arbor/Lua/lua.ab/y.LUA", "local a =\n", f"{script.parent}/y.LUA:2: unexpected symbol near <eof>"),
            ("Arbor/UI/u.ab/Icon.PNG", PICTURE.read_bytes(), 'Arbor/UI/u.ab/Icon.PNG: what a file is for is told by its '
             'name as written, letter case and all, so this one would not be taken for what it is named: name it '
             '"Icon.png"'),
            ("Arbor/UI/u.ab/Bundle.JSON", '{"name": "v.ab"}', 'name it "bundle.json"'),
            ("Arbor/UI/u.ab/Field.SCENE", '{"objects": []}', 'name it "Field.scene"'),
            ("Arbor/UI/Icons.AB/a.txt", "a", 'the folder "Arbor/UI/Icons.AB" would be packed as loose files'),
        ]
        for path, text, message in cases:
            with self.subTest(message):
                self.write(path, text)
                result = self.pack("--application")
                (self.source / path).unlink()
                self.assert_refused(result, message)

    def test_refuses_a_file_that_a_client_would_take_for_another(self):
        # A bundle answers a module's name with the first file of that name, which was a stray copy of the entry script.
        cases = [
            ("Arbor/Lua/lua.ab/old/x.LuaStart.lua",
             'Arbor/Lua/lua.ab/old/x.LuaStart.lua and Arbor/Lua/lua.ab/x.LuaStart.lua: both answer to the name '
             '"x.LuaStart"'),
            ("Arbor/Lua/lua.ab/x.LuaStart.txt", 'both answer to the name "x.LuaStart"'),
            # A client took the bundle for a scrambled one, and de-scrambled every script into noise.
            ("Arbor/Lua/lua.ab/lang/de.lua",
             'Arbor/Lua/lua.ab/lang/de.lua: a client takes a file named "de" in a bundle of scripts or schemas for the '
             'mark of a scrambled bundle'),
        ]
        for path, message in cases:
            with self.subTest(message):
                self.write(path, "return 0\n")
                result = self.pack()
                (self.source / path).unlink()
                self.assert_refused(result, message)

    def test_refuses_a_file_that_another_source_has_as_a_bundle(self):
        other = Path(self.enterContext(tempfile.TemporaryDirectory()))
        (other / "Arbor/Lua").mkdir(parents=True)
        (other / "Arbor/Lua/lua.ab").write_text("a file in place of the bundle")
        self.assert_refused(self.pack(other), "Arbor/Lua/lua.ab is a file of one source and a bundle's folder")

    def test_packs_names_that_an_address_carries(self):
        for name in ["a b.txt", "é.txt", "a%zz.txt", "a+b;c.txt", ".hidden", "a\tb.txt"]:
            self.write("Arbor/UI/" + name, "a")
        result = self.pack("--package", "up_c_2_x.zip=Arbor/UI/")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertTrue((self.folder / "out/server/public/res/Arbor/UI/a b_1.txt").is_file())

    def test_refuses_a_name_that_a_server_or_a_client_cannot_store(self):
        # The server's tree gives a name its revision and a temporary suffix, and a client downloads it under one of
        # its own: the pack stopped halfway through the server's tree, with the application package already written.
        # A client's one-step writes put a dot and its process id before that suffix.
        for name in ["a" * 250 + ".txt", "b" * 252, "c" * 200 + "." + "d" * 50, "f" * 243]:
            with self.subTest(len(name)):
                self.write("Arbor/UI/" + name, "a")
                result = self.pack("--application")
                (self.source / "Arbor/UI" / name).unlink()
                self.assert_refused(result, f'The file "Arbor/UI/{name}" has a name of {len(name)} bytes')
        self.write("Arbor/UI/" + "e" * 242, "a")
        result = self.pack("--application", "--revision", "7")
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_packs_plainly_every_name_that_its_temporary_one_fits(self):
        # A plain pack wrote each file under its name, a dot, the process's number and ".tmp": names from 244 bytes
        # packed or stopped the pack halfway by that number, with a message naming the temporary file.
        names = ["g" * 244, "h" * 251]
        for name in names:
            self.write("Arbor/UI/" + name, "a")
        output = self.folder / "out/package"
        plain = [program("vesk-pack"), self.source, "-o", output]
        result = subprocess.run(plain, capture_output=True, text=True, timeout=120)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(sorted(path.name for path in (output / "Arbor/UI").iterdir()), names)
        shutil.rmtree(output.parent)
        self.write("Arbor/UI/" + "i" * 252, "a")
        result = subprocess.run(plain, capture_output=True, text=True, timeout=120)
        self.assert_refused(result, f'The file "Arbor/UI/{"i" * 252}" has a name of 252 bytes, which the pack writes '
                                    "as one of 256 until it is whole")

    def test_refuses_a_file_that_another_source_has_as_a_folder(self):
        # The output holds only one of the two, and the pack stopped halfway through writing it.
        other = Path(self.enterContext(tempfile.TemporaryDirectory()))
        cases = [
            ("Arbor/UI/x", "Arbor/UI/x/y.txt", "Arbor/UI/x and Arbor/UI/x/y.txt: a file and a folder of one name"),
            ("Arbor/UI/X", "Arbor/UI/x/y.ab/a.txt", "Arbor/UI/X and Arbor/UI/x/y.ab: a file and a folder of one name"),
        ]
        for file, folder, message in cases:
            with self.subTest(file):
                self.write(file, "a file")
                (other / folder).parent.mkdir(parents=True, exist_ok=True)
                (other / folder).write_text("in the folder")
                result = self.pack(other)
                (self.source / file).unlink()
                shutil.rmtree(other / "Arbor")
                self.assert_refused(result, message)

    def test_refuses_a_schema_that_no_script_can_load(self):
        def schema(name, *imports):
            field = lambda number, data: bytes([number << 3 | 2, len(data)]) + data
            return field(1, field(1, name.encode()) + b"".join(field(3, other.encode()) for other in imports))

        # Scripts load the schemas of a bundle in an order of their own, so an import may come later in the bundle.
        self.write("Arbor/PB/pb.ab/a.pb", schema("a.proto", "z.proto"))
        self.write("Arbor/PB/pb.ab/z.pb", schema("z.proto"))
        result = self.pack()
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        shutil.rmtree(self.folder / "out")
        cases = [
            ("Arbor/PB/pb.ab/x.pb", b"syntax = proto3;",
             "Arbor/PB/pb.ab/x.pb: pb: the data is no valid google.protobuf.FileDescriptorSet"),
            ("Arbor/PB/pb.ab/z.pb", schema("y.proto"),
             'Arbor/PB/pb.ab/a.pb: pb: a.proto: Import "z.proto" has not been loaded.'),
        ]
        for path, data, message in cases:
            with self.subTest(message):
                self.write(path, data)
                result = self.pack()
                (self.source / path).unlink()
                self.assert_refused(result, message)

    def test_refuses_a_sprite_outside_its_texture(self):
        # Every client drew what lay beside the sprite, or the texture's edge stretched.
        self.write("Arbor/UI/at.ab/Sheet.png", PICTURE.read_bytes())
        self.write("Arbor/UI/view.ab/Coin.asset", '{"$type": "Sprite", "atlasTag": "Icons"}')
        cases = [
            ([0, 0, 640, 360], None),
            ([4, 4, 0, 0], None),
            ([636, 0, 8, 8], 'the sprite "Coin" has the rectangle at (636, 0) of 8 by 8 pixels, which does not lie in '
                             'its texture "Sheet" of 640 by 360'),
            ([-1, 0, 8, 8], 'the sprite "Coin" has the rectangle at (-1, 0) of 8 by 8 pixels'),
            ([8, 8, -8, 8], 'the sprite "Coin" has the rectangle at (8, 8) of -8 by 8 pixels'),
            ([0, 356, 8, 8], 'the sprite "Coin" has the rectangle at (0, 356) of 8 by 8 pixels'),
        ]
        for rect, message in cases:
            with self.subTest(rect):
                self.write("Arbor/UI/at.ab/Icons.asset", json.dumps({
                    "$type": "SpriteAtlas", "texture": "Sheet", "sprites": ["Icons#Coin"],
                    "$subAssets": [{"$type": "Sprite", "$name": "Coin", "rect": rect}]}))
                result = self.pack()
                if message:
                    self.assert_refused(result, "Arbor/UI/at.ab: " + message)
                else:
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    shutil.rmtree(self.folder / "out")
        self.write("Arbor/UI/at.ab/Icons.asset", '{"$type": "SpriteAtlas", "texture": "Sheet"}')
        self.write("Arbor/UI/at.ab/Plain.asset", '{"$type": "Sprite", "texture": "Sheet", "rect": [600, 0, 41, 8]}')
        self.assert_refused(self.pack(), 'the sprite "Plain" has the rectangle at (600, 0) of 41 by 8 pixels')

    def test_refuses_a_file_larger_than_a_list_can_say(self):
        # The client reads a listed size as a 32-bit number and skips the line. A sparse file costs no disk, and the
        # packer refuses it before reading it.
        with open(self.source / "Arbor/Lua/huge.bin", "wb") as huge:
            huge.truncate(1 << 31)
        self.assert_refused(self.pack(), "Arbor/Lua/huge.bin: 2147483648 bytes, more than the 2147483647")

    def test_refuses_what_would_write_outside_its_folders_or_break_the_lists(self):
        self.write("Arbor/UI/a\x01b.txt", "a")
        cases = [
            (["--package", "../../evil.zip=Arbor/"], 'The package "../../evil.zip" must be a plain name'),
            (["--update-value", "../../escape"], 'The update value "../../escape" must be a plain name'),
            (["--major", "1,2"], 'the major version must be a whole number, not "1,2"'),
            (["--major", "3000000000"], "the major version 3000000000 is more than the 2147483647 that a client reads"),
            (["--package", "up_c_2_x.zip=Arbor/Lua/", "--package", "UP_C_2_X.zip=Arbor/"],
             'the package "UP_C_2_X.zip" is given twice'),
            (["--package", "up_c_2_x.zip=Arbor/Lau/"],
             'the package "up_c_2_x.zip" is to carry the files under "Arbor/Lau/", which are none'),
            # The archive refused the names halfway through the server's tree.
            (["--package", "up_c_2_\x1b.zip=Arbor/"],
             'the package "up_c_2_\x1b.zip" cannot carry "up_c_2_\x1b.txt": a zip archive names no entry with the '
             'control character 1B'),
            (["--package", "up_c_2_x.zip=Arbor/UI/"],
             'the package "up_c_2_x.zip" cannot carry "Arbor/UI/a\x01b.txt": a zip archive names no entry with the '
             'control character 01'),
        ]
        for arguments, message in cases:
            with self.subTest(message):
                self.assert_refused(self.pack(*arguments), message)

    def test_refuses_a_link_out_of_the_source(self):
        accounts = Path(self.enterContext(tempfile.TemporaryDirectory())) / "accounts"
        accounts.write_text("root:x:0:0")
        os.symlink(accounts, self.source / "Arbor/Lua/lua.ab/passwd.lua")
        self.assert_refused(self.pack(), "Arbor/Lua/lua.ab/passwd.lua: a link to a file outside the source folder")

    # A link to nothing, or to a folder, which the walk does not follow, once left files out of the release without a
    # word; a mistake in a file's description was told of the file that it describes.
    def test_names_what_would_be_left_out_or_is_wrong(self):
        elsewhere = Path(self.enterContext(tempfile.TemporaryDirectory()))
        (elsewhere / "a.txt").write_text("a")
        cases = [
            (lambda: os.symlink(elsewhere / "gone.txt", self.source / "Arbor/UI/gone.txt"),
             "Arbor/UI/gone.txt: a link to nothing"),
            (lambda: os.symlink(elsewhere, self.source / "Arbor/UI/linked"),
             "Arbor/UI/linked: a link to a folder, whose files would not be packed"),
            (lambda: self.write("Arbor/UI/u.ab/a.txt.meta", "{nope"), "Arbor/UI/u.ab/a.txt.meta: line 1"),
        ]
        for make, message in cases:
            with self.subTest(message):
                self.write("Arbor/UI/u.ab/a.txt", "a")
                make()
                result = self.pack()
                shutil.rmtree(self.source / "Arbor/UI")
                self.assert_refused(result, message)

    def test_names_a_folder_that_it_cannot_read(self):
        # The walk's error named no folder at all.
        self.write("Arbor/UI/locked/a.txt", "a")
        (self.source / "Arbor/UI/locked").chmod(0)
        self.addCleanup((self.source / "Arbor/UI/locked").chmod, 0o755)
        self.folder.chmod(0o755)
        as_nobody = (lambda: os.setuid(65534)) if os.geteuid() == 0 else None
        result = subprocess.run([program("vesk-pack"), self.source, "-o", self.folder / "out"], preexec_fn=as_nobody,
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"{self.source}/Arbor/UI/locked: the folder cannot be read: Permission denied", result.stderr)

    def test_refuses_an_application_that_a_client_cannot_start(self):
        self.write("builtin.ab/Other.scene", '{"objects": []}')
        for remove in ["builtin.ab/Driver.scene", "builtin.ab/Other.scene"]:
            with self.subTest(remove):
                (self.source / remove).unlink()
                self.assert_refused(self.pack("--application"),
                                    'the application has no scene "Driver" in builtin.ab, which a client starts with')

    def test_refuses_a_dependency_on_a_bundle_that_is_not_packed(self):
        # A load waits for its dependencies first, and one that no client can find takes the load down with it: a
        # release whose script bundle depended on a misspelt bundle started on no client.
        self.write("Arbor/UI/a.ab/a.txt", "a")
        depends = "ArborThemePark/mmo/abDepList.ab/list.lists"
        cases = [
            ({"Arbor/Lua/lua.ab": ["Arbor/UI/a.ab", "Arbor/UI/a"]}, None),
            ({"Arbor/Lua/lua.ab": ["Arbor/UI/b.ab"]}, None),  # which files a variant takes is the variant list's
            ({"Arbor/Lua/lua.ab": ["Arbor/UI/a.ab", "Arbor/Ui/a.ab"]},
             'ArborThemePark/mmo/abDepList.ab: "Arbor/Lua/lua.ab" depends on "Arbor/Ui/a.ab", but the release has no '
             'bundle "Arbor/Ui/a.ab"'),
            # A client fails every bundle of a cycle; two that share a dependency are no cycle.
            ({"Arbor/Lua/lua.ab": ["Arbor/UI/a.ab", "Arbor/UI/c.ab"], "Arbor/UI/a.ab": ["Arbor/UI/c"]}, None),
            ({"Arbor/UI/a.ab": ["Arbor/UI/a.ab"]},
             'ArborThemePark/mmo/abDepList.ab: "Arbor/UI/a.ab" -> "Arbor/UI/a.ab" is a cycle of dependencies'),
            ({"Arbor/Lua/lua.ab": ["Arbor/UI/a"], "Arbor/UI/a.ab": ["Arbor/UI/c.ab"], "Arbor/UI/c.ab": ["Arbor/UI/a"]},
             '"Arbor/UI/a.ab" -> "Arbor/UI/c.ab" -> "Arbor/UI/a.ab" is a cycle of dependencies'),
            # Through a variant that only the devices of one level take.
            ({"Arbor/UI/b.hd": ["Arbor/UI/a.ab"], "Arbor/UI/a.ab": ["Arbor/UI/b"]},
             '"Arbor/UI/a.ab" -> "Arbor/UI/b.hd" -> "Arbor/UI/a.ab" is a cycle of dependencies'),
        ]
        self.write("Arbor/UI/c.ab/c.txt", "c")
        self.write("ArborThemePark/mmo/abVarList.ab/list.lists", json.dumps({"Arbor/UI/b": ["sd", "hd"]}))
        for lists, message in cases:
            with self.subTest(lists):
                self.write(depends, json.dumps(lists))
                result = self.pack("--application")
                self.assert_packed_or_refused(result, message)

    def test_reads_the_content_under_the_settings_that_it_ships(self):
        # A client starts with the package's settings and stops at a mistake there, which the pack shipped without a
        # word; and a scene on a layer that only they name was refused.
        self.write("builtin.ab/Driver.scene", '{"objects": [{"layer": "Ground", "components": [{"$type": "Driver"}]}]}')
        cases = [
            ('{"layers": ["Default", "Ground"]}', None),
            ('{"layers": ["Default", "Ground"], "graphics.shadowResolution": "high"}',
             f'{self.source}/settings.json: a client stops at its start on this file: the setting '
             '"graphics.shadowResolution" is wrong'),
            ('{"layers": ["Default"]}', "builtin.ab/Driver.scene, at /objects/0/layer"),
        ]
        for settings, message in cases:
            with self.subTest(settings):
                self.write("settings.json", settings)
                result = self.pack("--application")
                self.assert_packed_or_refused(result, message)

    def test_says_why_an_output_cannot_be_written(self):
        # Told as a file that did not exist, when the folder could not be made.
        (self.folder / "read-only").mkdir(mode=0o555)
        (self.folder / "out").mkdir()
        (self.folder / "out").chmod(0o777)
        self.folder.chmod(0o755)
        as_nobody = (lambda: os.setuid(65534)) if os.geteuid() == 0 else None
        for option in ("-o", "--server"):
            with self.subTest(option):
                target = self.folder / "read-only" / option.strip("-")
                arguments = [self.source, "-o", target] if option == "-o" else [
                    self.source, "-o", self.folder / "out", "--server", target]
                result = subprocess.run([program("vesk-pack"), *arguments], preexec_fn=as_nobody,
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"Permission denied [{target}", result.stderr)
                # The package was written whole before the server's tree failed.
                self.assertEqual([path for path in (self.folder / "out").rglob("*") if path.is_file()], [])

    def test_leaves_no_file_cut_short_when_the_disk_is_full(self):
        # The pack was killed halfway through a file, which stayed under its name and looked whole.
        self.write("Arbor/UI/big.bin", os.urandom(300_000))
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (200_000, 200_000))
        output = self.folder / "out/package"
        result = subprocess.run([program("vesk-pack"), self.source, "-o", output], preexec_fn=limit,
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"Could not write {output}/Arbor/UI/big.bin", result.stderr)
        self.assertIn("File too large", result.stderr)
        self.assertEqual(sorted(path.name for path in (output / "Arbor/UI").iterdir()), [])

    def test_leaves_a_source_linked_into_the_output_as_it_was(self):
        # An output staged as hard links to the sources was written through, over the source's own file.
        self.write("Arbor/UI/a.txt", "first")
        later = Path(self.enterContext(tempfile.TemporaryDirectory()))
        (later / "Arbor/UI").mkdir(parents=True)
        (later / "Arbor/UI/a.txt").write_text("second")
        output = self.folder / "out/package"
        (output / "Arbor/UI").mkdir(parents=True)
        os.link(self.source / "Arbor/UI/a.txt", output / "Arbor/UI/a.txt")
        # The same under the name that a changed file is written under first.
        self.write("Arbor/UI/b.txt", "b")
        self.write("Arbor/UI/b.txt.tmp", "kept")
        os.link(self.source / "Arbor/UI/b.txt.tmp", output / "Arbor/UI/b.txt.tmp")
        result = subprocess.run([program("vesk-pack"), self.source, later, "-o", output], capture_output=True,
                                text=True, timeout=120)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual((output / "Arbor/UI/a.txt").read_text(), "second")
        self.assertEqual((self.source / "Arbor/UI/a.txt").read_text(), "first")
        self.assertEqual((output / "Arbor/UI/b.txt").read_text(), "b")
        self.assertEqual((self.source / "Arbor/UI/b.txt.tmp").read_text(), "kept")
        self.assertEqual((output / "Arbor/UI/b.txt.tmp").read_text(), "kept")

    def test_refuses_options_that_it_would_leave_unused(self):
        # A variable of a build script that was not set gave an empty name, and the server's tree was left out; the
        # packages and the update value go into that tree only, and without it were dropped without a word.
        output = ["-o", self.folder / "out/package"]
        cases = [
            ([*output, "--server", ""], "--server: an empty name names no folder"),
            (["-o", ""], "--output: an empty name names no folder"),
            ([*output, "--package", "up_c_2_x.zip=Arbor/Lua/"], "--package requires --server"),
            ([*output, "--update-value", "v2"], "--update-value requires --server"),
        ]
        for arguments, message in cases:
            with self.subTest(message):
                result = subprocess.run([program("vesk-pack"), self.source, *arguments], capture_output=True,
                                        text=True, timeout=120)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse((self.folder / "out").exists(), "nothing is written")

    def test_takes_its_temporary_folder_from_the_environment(self):
        # An empty TMPDIR names no folder, and one that is no folder was told without the variable that named it.
        for value, message in [("", None), ("/nonexistent", "TMPDIR=/nonexistent: no folder for temporary files")]:
            with self.subTest(value):
                result = self.pack(env={**os.environ, "TMPDIR": value})
                self.assert_packed_or_refused(result, message)

    def test_refuses_an_output_inside_the_source(self):
        self.assert_refused(self.pack(output=self.source / "packed"), "lies inside the source folder")


unittest.main()

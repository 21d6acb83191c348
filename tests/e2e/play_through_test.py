"""The sample game played headless from a fresh install, as `./run` plays it: version 1 installed, version 2 on the
development server. It checks what the player would have seen at each stage, and that the log is clean."""

import re
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

from project import BUILD, SOURCE

sys.path.insert(0, str(SOURCE / "sample"))
import play  # noqa: E402

# What a clean run may still log at WARNING and above.
EXPECTED = [r"GameVersion: \d+\.\d+\.\d+\.\d+$"]
# The battle is played in logic ticks, so its end is the same on every machine.
BATTLE = "Battle over after 174 ticks: Wardens 0, Raiders 3, state 4642783e"


def read_png(path):
    """Width, height and rows of RGBA bytes, top row first, of an 8-bit RGB or RGBA PNG file."""
    data = path.read_bytes()
    chunks, index = {}, 8
    while index < len(data):
        length, kind = struct.unpack_from(">I4s", data, index)
        chunks.setdefault(kind, b"")
        chunks[kind] += data[index + 8:index + 8 + length]
        index += 12 + length
    width, height, depth, color = struct.unpack_from(">IIBB", chunks[b"IHDR"])
    assert depth == 8 and color in (2, 6), "8-bit RGB or RGBA"
    size = 4 if color == 6 else 3
    raw, stride, rows, previous = zlib.decompress(chunks[b"IDAT"]), width * size, [], bytearray(width * size)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - size] if x >= size else 0
            up, corner = previous[x], previous[x - size] if x >= size else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[x] = (line[x] + near[2]) & 0xFF
        rows.append(line if size == 4 else bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff"
                                                               for i in range(0, stride, 3))))
        previous = line
    return width, height, rows


class Picture:
    def __init__(self, path):
        self.width, self.height, self.rows = read_png(path)

    def at(self, x, y):
        """The colour at a fraction of the width and height, from the top left."""
        row = self.rows[int(y * (self.height - 1))]
        start = int(x * (self.width - 1)) * 4
        return tuple(row[start:start + 3])

    def count(self, test):
        return sum(test(tuple(row[i:i + 3])) for row in self.rows[::4] for i in range(0, len(row), 16))


def grass(color):
    r, g, b = color
    return g > 120 and g > r + 30 and g > b + 40


class PlayThroughTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.output = Path(cls.folder.name)
        cls.played = play.play(BUILD, cls.output, headless=True, again=Path(__file__).with_name("leave_soon.json"))
        # The stages' pictures are numbered by the game's scripts; the update's comes from the client itself.
        cls.shots = {path.stem.split("-", 1)[-1]: path for path in (cls.output / "screenshots").glob("*.png")}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_reaches_every_stage_in_order_and_exits_cleanly(self):
        self.assertEqual(self.played.stages, play.STAGES, self.played.log[-3000:])
        self.assertEqual(self.played.status, 0)
        self.assertEqual(sorted(self.shots), sorted(play.STAGES + ["update"]))

    def test_plays_the_update_and_signs_in(self):
        self.assertIn("Release 2", self.played.log, "the updated scripts run")
        # The new game list, then the update package with the changed scripts, and nothing that did not change.
        self.assertEqual(self.played.requests, ["/config.txt", "/public/res/ArborThemePark/mmo/DriverVersion.txt",
                                                "/public/res/ArborThemePark/mmo/GameVersion_2.ab",
                                                "/public/pkg/up_c_2_x.zip", "/servers.json"])
        # A second start finds everything in place: it reads the lists and downloads nothing.
        again = self.played.again
        self.assertEqual((again.status, again.stages), (0, ["start", "login", "map", "end"]), again.log[-3000:])
        self.assertIn("Release 2", again.log)
        self.assertEqual(again.requests, ["/config.txt", "/public/res/ArborThemePark/mmo/DriverVersion.txt",
                                          "/servers.json"])

    def test_the_battle_ends_the_same_everywhere_and_the_hero_obeys(self):
        self.assertIn(BATTLE, self.played.log)
        moved = re.search(r"steered for (\d+) ticks, took (\d+) taps", self.played.log)
        self.assertTrue(moved, "the hero reports")
        self.assertGreater(int(moved[1]), 10, "the stick steers")
        self.assertEqual(int(moved[2]), 1, "the tap lands on the meadow")

    def test_the_log_has_no_unexpected_warning_or_error(self):
        unexpected = [line for line in self.played.log.splitlines()
                      if re.search(r"\[(WARNING|ERROR|EXCEPT|CRITICAL)\]", line)
                      and not any(re.search(pattern, line) for pattern in EXPECTED)]
        self.assertEqual(unexpected, [])
        self.assertNotIn("runtime error", self.played.log)
        self.assertNotIn("Sanitizer", self.played.log)

    def test_the_screens_look_as_they_should(self):
        start, field, battle = Picture(self.shots["start"]), Picture(self.shots["map"]), Picture(self.shots["battle"])
        signing, update = Picture(self.shots["login"]), Picture(self.shots["update"])
        # The launcher's update on its way: its bar is green at the left and still empty at the right.
        r, g, b = update.at(0.1, 0.875)
        self.assertTrue(g > 180 and r < 100, (r, g, b))
        self.assertLess(update.at(0.92, 0.875)[1], 100)
        # The loading view: the backdrop's dusk sky, and the green bar nearly full.
        self.assertLess(sum(start.at(0.5, 0.1)), 300)
        r, g, b = start.at(0.5, 0.87)
        self.assertTrue(g > 180 and r < 100, (r, g, b))
        # The sign-in's own phase has reached its last step, which fills four fifths of the bar.
        self.assertGreater(signing.at(0.5, 0.87)[1], 180)
        self.assertLess(signing.at(0.85, 0.87)[1], 100)
        # The meadow fills most of the screen, with hedges in its toon shade and the two squads' colours on it.
        self.assertGreater(field.count(grass), field.count(lambda c: True) // 3)
        self.assertGreater(field.count(lambda c: c[2] > 200 and c[0] < 120), 20, "the Wardens")
        self.assertGreater(field.count(lambda c: c[0] > 200 and c[1] < 120 and c[2] < 100), 20, "the Raiders")
        # The spark's golden ribbon runs round the hint's panel at the bottom, wherever it is on its way.
        band, left, right = field.rows[int(0.86 * field.height):], int(0.2 * field.width) * 4, int(0.8 * field.width) * 4
        golden = sum(row[i] > 235 and row[i + 1] > 170 and row[i + 2] < 125
                     for row in band for i in range(left, right, 4))
        self.assertGreater(golden, 300)
        # The HUD's panels stand in the upper corners, over the map.
        for x in (0.02, 0.98):
            self.assertLess(max(field.at(x, 0.1)), 90, x)
        self.assertLess(battle.count(lambda c: c[2] > 200 and c[0] < 120), field.count(lambda c: c[2] > 200 and c[0] < 120))


if __name__ == "__main__":
    unittest.main()

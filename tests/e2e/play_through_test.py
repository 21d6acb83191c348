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

    def pixel(self, x, y):
        """The colour at a pixel, from the top left."""
        return tuple(self.rows[y][x * 4:x * 4 + 3])

    def count(self, test, box=(0, 0, 1, 1)):
        """How many of every fourth pixel down and across pass the test, within a box of fractions (left, top, right,
        bottom)."""
        left, top, right, bottom = box
        rows = self.rows[int(top * self.height):int(bottom * self.height):4]
        return sum(test(tuple(row[i:i + 3])) for row in rows for i in range(int(left * self.width) * 4,
                                                                            int(right * self.width) * 4, 16))


def grass(color):
    r, g, b = color
    return g > 120 and g > r + 30 and g > b + 40


def warmth(picture):
    """How much redder than blue the lit meadow is, on average."""
    lit = [color for row in picture.rows[::4] for color in (tuple(row[i:i + 3]) for i in range(0, len(row), 16))
           if grass(color)]
    return sum(r - b for r, g, b in lit) / len(lit)


def in_training_ground(picture, test):
    """The pixels that pass `test` in the lower part of the screen, where the hero walks and the laser fence stands."""
    return [(x, y) for y in range(int(picture.height * 0.55), int(picture.height * 0.9)) for x in range(picture.width)
            if test(picture.pixel(x, y))]


def beside_hero(picture):
    """The ground left of the hero's shoulders, where its shadow falls, and right of them, in the sun."""
    body = in_training_ground(picture, lambda c: c[2] > 170 and c[0] < 110 and c[1] < 130)
    assert body, "the hero is in view"
    left, top, right = min(x for x, y in body), min(y for x, y in body), max(x for x, y in body)
    return picture.pixel(left - 12, top + 15), picture.pixel(right + 12, top + 15)


def beside_laser(picture):
    """The red of the ground just above the laser fence, and well above it."""
    beam = in_training_ground(picture, lambda c: c[0] > 200 and c[1] < 110 and c[2] < 110)
    assert beam, "the laser fence is in view"
    y = sorted(y for x, y in beam)[len(beam) // 2]
    # The left end of the fence lies on grass, away from the path.
    x = min(x for x, _ in beam) + 16
    return picture.pixel(x, y - 3)[0], picture.pixel(x, y - 30)[0]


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

    def test_escape_in_a_text_field_leaves_the_field_and_not_the_game(self):
        sent = [line.split("Chat sent: ", 1)[1] for line in self.played.again.log.splitlines() if "Chat sent: " in line]
        self.assertEqual(sent, ["sent"], self.played.again.log[-3000:])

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
        # A script's error in a frame call is printed with its stack rather than logged at a level.
        self.assertNotIn("LuaError", self.played.log)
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
        # The meadow fills most of the screen, with hedges in its toon shade and the two squads' colours on it; the war
        # fog hides all but what the hero and the Wardens see.
        self.assertGreater(field.count(grass), field.count(lambda c: True) // 6)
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

    def test_the_chat_and_the_widget_screen_answer_the_touches(self):
        log = self.played.log
        # The typed line is sent, and the wrapped half of the team link is a link like the first.
        for line in ["Chat sent: 今晚八点一起去打副本吗？", "Chat link tapped: team"]:
            self.assertIn(line, log)
        # Two clicks that a long press did not swallow, a scratch, and the hole mask's two answers in order.
        events = re.findall(r"Widgets: (.*)", log)
        self.assertEqual(events, ["the button was clicked 1 times", "the button was clicked 2 times",
                                  "the scratch card took stroke 1", "the scratch card took stroke 2",
                                  "the tap went through the hole", "the veil took the tap",
                                  # A pager of one page does not turn; the others turn a page a swipe.
                                  "the pager of 2 shows page 2", "the pager of 5 shows page 2",
                                  "the pager of 5 shows page 3"])

    def test_the_chat_and_the_widgets_look_as_they_should(self):
        chat, widgets = Picture(self.shots["chat"]), Picture(self.shots["widgets"])
        panel = (0.6, 0.22, 0.98, 0.5)
        # The inline gem, the animated faces (one in the greeting, one in the reply to the link) and the link's blue.
        self.assertGreater(chat.count(lambda c: c[2] > 200 and c[1] > 180 and c[0] < 140, panel), 3, "the gem")
        self.assertGreater(chat.count(lambda c: c[0] > 220 and c[1] > 170 and c[2] < 110, panel), 10, "the faces")
        self.assertGreater(chat.count(lambda c: c[2] > 230 and 150 < c[1] < 210 and c[0] < 130, panel), 15, "the link")
        # The field is empty again once the line is sent: only its light backdrop and the grey hint are there.
        self.assertGreater(min(chat.at(0.85, 0.72)), 200)
        # The scratch card shows its gold prize where the finger went and its silver cover elsewhere.
        card = (0.66, 0.38, 0.87, 0.58)
        self.assertGreater(widgets.count(lambda c: c[0] > 200 and c[1] > 150 and c[2] < 120, card), 40, "the prize")
        self.assertGreater(widgets.count(lambda c: abs(c[0] - c[2]) < 20 and c[0] > 160, card), 40, "the cover")
        # The hole shows the button beneath at full colour, and the veil around it is dark.
        self.assertGreater(widgets.at(0.505, 0.778)[1], 130)
        self.assertLess(max(widgets.at(0.59, 0.778)), 40)

    def test_each_pager_shows_the_page_it_was_turned_to(self):
        pagers = Picture(self.shots["pagers"])
        # Below each page's caption: the first page's red, the second's green, and the third's blue.
        for x, page in ((0.245, (140, 76, 64)), (0.505, (64, 115, 76)), (0.766, (64, 89, 153))):
            self.assertTrue(all(abs(a - b) < 25 for a, b in zip(pagers.at(x, 0.514), page)), (x, pagers.at(x, 0.514)))
        # The third of five bullets is lit, the first is not.
        self.assertGreater(pagers.at(0.766, 0.558)[0], 200)
        self.assertLess(pagers.at(0.727, 0.558)[0], 120)

    def test_the_quality_switch_steps_down_through_the_tiers(self):
        # The game starts at its best; the HUD's button and then the Q key each step one tier down.
        self.assertEqual(re.findall(r"Quality: (\w+)", self.played.log), ["High", "Medium", "Low"])

    def test_the_pipeline_draws_shadows_fog_bloom_and_grading(self):
        # The meadow at the best tier, the hero in the glade at the end of the path, and the lowest tier.
        field, glade, low = Picture(self.shots["map"]), Picture(self.shots["battle"]), Picture(self.shots["end"])
        shade, sunny = beside_hero(field)
        self.assertLess(sum(shade), sum(sunny) * 0.8, "the hero casts a shadow")
        # Where neither the hero nor the Wardens have been, the meadow lies in the fog.
        self.assertLess(sum(field.at(0.9, 0.8)), sum(sunny) / 2)
        shade, sunny = beside_hero(low)
        self.assertLess(abs(sum(shade) - sum(sunny)), 20, "the lowest tier draws no shadows")
        near, far = beside_laser(field)
        self.assertGreater(near, far + 6, "the laser glows")
        near, far = beside_laser(low)
        self.assertLess(abs(near - far), 3, "the lowest tier draws no bloom")
        self.assertGreater(warmth(glade), warmth(field) + 15, "the glade's grade")
        self.assertLess(warmth(low), warmth(field) - 15, "the lowest tier does not grade")


if __name__ == "__main__":
    unittest.main()

"""The sample game in a window on a virtual display, driven by real mouse events: a tap on the meadow, a resize, and
closing the window, which must end the game in order."""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from project import BUILD, SOURCE

sys.path.insert(0, str(SOURCE / "sample"))
import play  # noqa: E402


def start_display():
    """A virtual display, on a number that the server takes for itself: one chosen here could be another run's."""
    announced, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
                              stderr=subprocess.DEVNULL, pass_fds=(write,))
    os.close(write)
    with os.fdopen(announced) as lines:
        number = lines.readline().strip()
    if not number:
        server.wait(30)
        raise AssertionError("the virtual display did not start")
    return server, ":" + number


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True, timeout=30,
                          env={**os.environ, "DISPLAY": display}).stdout.split()


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(name, window):
    """What a window manager does when the player closes a window: it asks the program to delete it."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(name.encode())
    event = XEvent()
    event.message.type, event.message.window, event.message.format = 33, int(window), 32  # ClientMessage
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", False)
    x11.XSendEvent(display, int(window), False, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)


def wait_for(test, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if found := test():
            return found
        time.sleep(0.2)
    raise AssertionError("timed out")


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs xvfb and xdotool")
class WindowTest(unittest.TestCase):
    def setUp(self):
        self.output = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.server, self.display = start_display()
        self.addCleanup(self.server.wait, 30)
        self.addCleanup(self.server.terminate)
        wait_for(lambda: xdotool(self.display, "getdisplaygeometry"))

    def log(self):
        file = self.output / "client.log"
        return file.read_text() if file.exists() else ""

    def test_takes_the_mouse_follows_a_resize_and_closes(self):
        result = {}
        os.environ["DISPLAY"] = self.display
        game = threading.Thread(target=lambda: result.setdefault("run", play.play(BUILD, self.output, False)))
        game.start()
        # The window comes only after the release is packed twice, which under the sanitizers and a busy machine takes
        # most of a minute.
        window = wait_for(lambda: xdotool(self.display, "search", "--name", "^Vesk$"), seconds=180)[0]
        wait_for(lambda: "Stage reached: map" in self.log())

        # A click in the middle of the window lands on the southern meadow, and sends the hero there.
        xdotool(self.display, "mousemove", "--window", window, 640, 560, "click", 1)
        wait_for(lambda: "The hero walks to" in self.log())
        xdotool(self.display, "windowsize", window, 1000, 600)
        wait_for(lambda: "The screen is 1000x600" in self.log())
        close_window(self.display, window)
        game.join(60)

        self.assertFalse(game.is_alive())
        self.assertEqual(result["run"].status, 0, self.log()[-2000:])
        self.assertIn("[UMain] Destroy begin", self.log(), "the game ends in order")


if __name__ == "__main__":
    unittest.main()

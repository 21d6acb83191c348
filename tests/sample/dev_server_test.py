"""The development server on a port that is taken fails with that reason, whichever of its two ports it is, and holds
neither port after; clients that go away mid-request, or send a length that is no length, leave it quiet and
serving; it reads the client's settings file as the client does."""

import contextlib
import errno
import gc
import io
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import warnings
from pathlib import Path

import dev_server
from dev_server import DevServer
from game_server import DEFAULT_MARKER, DEFAULT_TABLE, scramble


def reset(connection):
    """Goes away at once, as a client whose process ended does."""
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    connection.close()


class DevServerTest(unittest.TestCase):
    def test_a_taken_port_is_the_error(self):
        with tempfile.TemporaryDirectory() as folder, socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            taken = holder.getsockname()[1]
            for case, ports in [("content port", {"port": taken}), ("game port", {"game_port": taken})]:
                with self.subTest(case), warnings.catch_warnings(record=True) as warned:
                    warnings.simplefilter("always", ResourceWarning)
                    with self.assertRaises(OSError) as raised:
                        DevServer(folder, **ports)
                    self.assertEqual(raised.exception.errno, errno.EADDRINUSE)
                    # The port that could be taken is given back, not left to the collector.
                    del raised
                    gc.collect()
                    self.assertEqual([str(warning.message) for warning in warned], [])

    def test_clients_that_go_away_or_send_no_length_leave_it_quiet_and_serving(self):
        gone = threading.Event()

        def close_once_gone(session, body):
            gone.wait()
            session.close()

        for case, port, request, answer in [
            ("gone within the request line", "port", b"GET /a.b", None),
            ("gone within a body", "port", b"POST /x HTTP/1.0\r\nContent-Length: 100\r\n\r\nab", None),
            ("a length that is text", "port", b"POST /x HTTP/1.0\r\nContent-Length: many\r\n\r\n", b" 400 "),
            ("a length below zero", "port", b"POST /x HTTP/1.0\r\nContent-Length: -5\r\n\r\nab", b" 400 "),
            ("gone before its session is closed", "game_port", struct.pack(">HHHBB", DEFAULT_MARKER, 4, 100, 7, 7),
             None),
        ]:
            gone.clear()
            errors = io.StringIO()
            with self.subTest(case), tempfile.TemporaryDirectory() as folder, contextlib.redirect_stderr(errors):
                with DevServer(folder) as server:
                    # So that the close waits for every request's thread, and whatever they print is in by then.
                    server.content.daemon_threads = server.game.daemon_threads = False
                    server.game.on(7, 7)(close_once_gone)
                    Path(folder, "a.b").write_bytes(b"file")
                    with socket.create_connection(("127.0.0.1", getattr(server, port))) as client:
                        client.sendall(request)
                        if answer:
                            client.settimeout(10)
                            self.assertIn(answer, client.makefile("rb").readline())
                        else:
                            reset(client)
                    gone.set()
                    with socket.create_connection(("127.0.0.1", server.port)) as client:
                        client.sendall(b"GET /a.b HTTP/1.0\r\n\r\n")
                        client.settimeout(10)
                        self.assertTrue(client.makefile("rb").read().endswith(b"\r\n\r\nfile"))
                self.assertEqual(errors.getvalue(), "")

    def test_takes_the_clients_own_settings_file_with_its_comments_and_trailing_commas(self):
        # The client reads it so; the server stopped with a traceback where the client started.
        marker = 0x1234
        with tempfile.TemporaryDirectory() as folder:
            settings = Path(folder, "settings.json")
            settings.write_text(f"""{{
                // the marker of our own servers, with "quotes"
                "net.openingMarker": {marker}, /* a block,
                    over lines */
                "device.model": "a // b /* c */",
                "screenshots.moments": ["update", ],
            }}""")
            command = [sys.executable, "-B", dev_server.__file__, folder, "--settings", str(settings)]
            with subprocess.Popen(command, stdout=subprocess.PIPE, text=True) as server:
                try:
                    server.stdout.readline()
                    game_port = int(server.stdout.readline())
                    with socket.create_connection(("127.0.0.1", game_port)) as client:
                        client.settimeout(10)
                        body = scramble(b"hello", DEFAULT_TABLE, 100)
                        client.sendall(struct.pack(">HHHBB", marker, 4 + len(body), 100, 3, 4) + body)
                        answer = client.makefile("rb")
                        length, section, method, flag = struct.unpack(">HBBB", answer.read(5))
                        self.assertEqual((length, section, method, flag), (8, 3, 4, 0))
                        self.assertEqual(scramble(answer.read(5), DEFAULT_TABLE, 4 + 16 * 3), b"hello")
                finally:
                    server.terminate()


unittest.main()

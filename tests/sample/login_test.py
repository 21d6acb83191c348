"""The sample game's sign-in against a game server and a server list that fail in each way: it always ends, and says
what went wrong."""

import json
import socket
import subprocess
import tempfile
import unittest
from pathlib import Path

from dev_server import DevServer
from project import BUILD, SOURCE, program

import meadow_game


def closing(session, body):
    session.close()


def silent(session, body):
    pass


def cut(session, body):
    """The start of the answer, up to its last byte, and then the end of the stream."""
    session.send_raw(session.frame(*meadow_game.LOGIN, meadow_game.login_reply(0, "Rowan", 7))[:-1])
    session.close()


def refusing(session, body):
    session.send(*meadow_game.LOGIN, meadow_game.login_reply(1))


def unreadable(session, body):
    session.send(*meadow_game.LOGIN, b"\xff\xff\xff\xff\x0f\x08")


def answered_and_closed(session, body):
    session.send(9, 9, b"news first")
    session.send(*meadow_game.LOGIN, meadow_game.login_reply(0, "Rowan", 7))
    session.close()


def deaf(session, body):
    """Lets the beats of a signed-in client go unanswered."""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class LoginTest(unittest.TestCase):
    def test_every_failure_ends_the_sign_in_with_its_reason(self):
        good = {"game": {"host": "127.0.0.1", "port": None}}
        down = {"game": {"host": "127.0.0.1", "port": free_port()}}
        for case, servers, handler, leap, expected, *mode in [
            ("a good server", good, None, "", "in as Rowan"),
            # A pause of hours while the answer is on its way is no server that did not answer.
            ("a pause while waiting", good, None, "waiting", "in as Rowan", "pause"),
            ("a close once signed in", good, answered_and_closed, "", "lost: The game server closed the connection.",
             "stay"),
            ("a close later on", good, (meadow_game.BEAT, closing), "in",
             "lost: The game server closed the connection.", "stay"),
            ("a silence once signed in", good, (meadow_game.BEAT, deaf), "in",
             "lost: The game server stopped answering.", "stay"),
            ("an answer and then a close", good, answered_and_closed, "", "in as Rowan"),
            ("a refusal", good, refusing, "", "The game server did not let you in."),
            ("a server that is down", down, None, "", "The game server could not be reached."),
            ("a close after the request", good, closing, "", "The game server closed the connection."),
            ("an answer cut short", good, cut, "", "The game server closed the connection."),
            ("an unreadable answer", good, unreadable, "", "The game server's answer could not be read."),
            ("no answer", good, silent, "waiting", "The game server did not answer."),
            ("a list that never comes", good, None, "asking", "The game server did not answer."),
            ("no list", None, None, "", "The list of game servers could not be fetched."),
            ("a list that is not JSON", "{{", None, "", "The list of game servers names no game server."),
            ("a list of something else", [1, 2], None, "", "The list of game servers names no game server."),
            ("a port that is text", {"game": {"host": "127.0.0.1", "port": "x"}}, None, "",
             "The list of game servers names no game server."),
            ("a port too large", {"game": {"host": "127.0.0.1", "port": 1e300}}, None, "",
             "The list of game servers names no game server."),
        ]:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder, DevServer(folder) as server:
                meadow_game.register(server.game)
                if isinstance(handler, tuple):
                    server.game.on(*handler[0])(handler[1])
                elif handler:
                    server.game.on(*meadow_game.LOGIN)(handler)
                if servers == good:
                    servers = {"game": {"host": "127.0.0.1", "port": server.game_port}}
                if servers is not None:
                    text = servers if isinstance(servers, str) else json.dumps(servers)
                    Path(folder, "servers.json").write_text(text)
                if leap == "asking":
                    server.content.set_fault("/servers.json", "silent")
                result = subprocess.run(
                    [program("vesk-lua"), str(Path(__file__).with_name("login_client.lua")), server.url().rstrip("/"),
                     str(BUILD / "sample/generated/Arbor/PB/pb.ab/login.pb"), leap, *mode],
                    capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr[-3000:])
                self.assertEqual(result.stdout.strip().splitlines()[-1:], [expected], result.stderr[-3000:])


unittest.main()

"""The development server on a port that is taken fails with that reason, whichever of its two ports it is."""

import errno
import socket
import tempfile
import unittest

from dev_server import DevServer


class DevServerTest(unittest.TestCase):
    def test_a_taken_port_is_the_error(self):
        with tempfile.TemporaryDirectory() as folder, socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            taken = holder.getsockname()[1]
            for case, ports in [("content port", {"port": taken}), ("game port", {"game_port": taken})]:
                with self.subTest(case):
                    with self.assertRaises(OSError) as raised:
                        DevServer(folder, **ports)
                    self.assertEqual(raised.exception.errno, errno.EADDRINUSE)


unittest.main()

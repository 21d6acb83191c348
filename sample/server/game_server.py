"""The game side of the development server. docs/network.md describes the wire format."""

import socket
import socketserver
import struct
import threading
import zlib

DEFAULT_MARKER = 0x564B
DEFAULT_TABLE = bytes(((index * 167 + 13) & 0xFF) ^ 0x5A for index in range(256))


def scramble(data, table, start):
    """Its own inverse."""
    key = (table * (len(data) // 256 + 2))[start & 0xFF:][:len(data)]
    return (int.from_bytes(data, "big") ^ int.from_bytes(key, "big")).to_bytes(len(data), "big")


class Session(socketserver.StreamRequestHandler):
    """One client. Handlers may keep their own attributes on it; `sequence` is that of the packet being handled."""

    disable_nagle_algorithm = True

    def frame(self, section, method, body=b"", compress=False):
        data = scramble(zlib.compress(body) if compress else body, self.server.table, method + 16 * section)
        return struct.pack(">HBBB", len(data) + 3, section, method, compress) + data

    def send(self, section, method, body=b"", compress=False):
        self.send_raw(self.frame(section, method, body, compress))

    def send_raw(self, data):
        with self._sending:
            self.connection.sendall(data)

    def close(self):
        """Ends the stream both ways. A client that has gone already leaves nothing to end."""
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def handle(self):
        self._sending = threading.Lock()
        try:
            if self.rfile.read(2) == struct.pack(">H", self.server.marker):
                while packet := self._read_packet():
                    self._dispatch(packet)
        except ConnectionError:
            pass

    def _read_packet(self):
        """None at the end of the stream, and for a frame too short to be a packet."""
        length = int.from_bytes(self.rfile.read(2), "big")
        packet = self.rfile.read(length)
        return packet if len(packet) == length >= 4 else None

    def _dispatch(self, packet):
        self.sequence, section, method = struct.unpack_from(">HBB", packet)
        body = scramble(packet[4:], self.server.table, self.sequence)
        if handler := self.server.handlers.get((section, method)):
            handler(self, body)
        else:
            self.send(section, method, body)


class GameServer(socketserver.ThreadingTCPServer):
    """Drops a client that opens with a wrong marker, and echoes every message that has no handler."""

    allow_reuse_address = True
    daemon_threads = True

    def __init__(self, port=0, marker=DEFAULT_MARKER, table=DEFAULT_TABLE):
        super().__init__(("127.0.0.1", port), Session)
        self.marker = marker
        self.table = table
        self.handlers = {}

    def on(self, section, method):
        """A decorator for `handler(session, body)`, which runs on the session's own thread."""

        def register(handler):
            self.handlers[section, method] = handler
            return handler

        return register

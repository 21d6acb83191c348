"""Game handlers for the connection's script test."""

import random
import struct
import time

LARGEST = 65535 - 3
SIZES = [0, 1, 2, 3, 300, LARGEST, 1021, 5000, 8190, 8191, 8192, 20000]


def body(index, size):
    return bytes((index * 31 + k * 7) & 0xFF for k in range(size))


def register(game):
    @game.on(1, 1)
    def echo_compressed(session, data):
        session.send(1, 1, data, compress=True)

    @game.on(1, 2)
    def sequence(session, data):
        if session.sequence in (100, 101, 65534, 65535):
            session.send(1, 2, struct.pack(">H", session.sequence))

    @game.on(1, 3)
    def burst(session, data):
        """Frames of every size, the largest among them, sent in pieces of random sizes down to single bytes."""
        rounds, seed = struct.unpack(">HI", data)
        stream = b""
        for index in range(rounds * len(SIZES)):
            size = SIZES[index % len(SIZES)]
            stream += session.frame(2, index & 0xFF, body(index, size), compress=index % 3 == 1 and size != LARGEST)
        rng = random.Random(seed)
        at = 0
        while at < len(stream):
            size = rng.choice([1, 1, 1, 2, 3, rng.randint(1, 3000), rng.randint(1, 70000)])
            session.send_raw(stream[at:at + size])
            at += size
            time.sleep(0.0002)

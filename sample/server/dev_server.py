#!/usr/bin/python3
"""Serves a folder, collects telemetry and speaks the game protocol, on loopback only. See README.md."""

import argparse
import base64
import json
import runpy
import threading
from pathlib import Path

from content_server import ContentServer
from game_server import DEFAULT_MARKER, DEFAULT_TABLE, GameServer


def read_settings(path):
    """The client's settings file, read as the client reads every JSON file: comments and a comma before a closing
    bracket are allowed."""
    text, kept, index = Path(path).read_text(), [], 0
    while index < len(text):
        if text[index] == '"':
            end = index + 1
            while end < len(text) and text[end] != '"':
                end += 2 if text[end] == "\\" else 1
            kept.append(text[index:end + 1])
            index = end + 1
        elif text.startswith("//", index):
            end = text.find("\n", index)
            index = len(text) if end < 0 else end
        elif text.startswith("/*", index):
            end = text.find("*/", index + 2)
            index = len(text) if end < 0 else end + 2
        else:
            if text[index] in "}]":
                while kept and kept[-1].isspace():
                    kept.pop()
                if kept and kept[-1] == ",":
                    kept.pop()
            kept.append(text[index])
            index += 1
    return json.loads("".join(kept))


class DevServer:
    """Both servers, on threads of their own for the length of a `with` block. A port of 0 picks a free one."""

    def __init__(self, root, port=0, game_port=0, settings=None):
        settings = settings or {}
        self.content = ContentServer(root, port)
        try:
            self.game = GameServer(game_port, settings.get("net.openingMarker", DEFAULT_MARKER),
                                   base64.b64decode(settings.get("net.scrambleTable", "")) or DEFAULT_TABLE)
        except BaseException:
            # Else the content port stays taken until the collector comes by.
            self.content.server_close()
            raise
        self.port = self.content.server_port
        self.game_port = self.game.server_address[1]

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path.lstrip('/')}"

    def load_game(self, file):
        """Runs a Python file and calls its `register(game)`."""
        runpy.run_path(str(file))["register"](self.game)

    def __enter__(self):
        for server in (self.content, self.game):
            threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True).start()
        return self

    def __exit__(self, *_):
        for server in (self.content, self.game):
            server.shutdown()
            server.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", help="the folder to serve")
    parser.add_argument("--port", type=int, default=0, help="for HTTP (default: any free one)")
    parser.add_argument("--game-port", type=int, default=0, help="for the game protocol (default: any free one)")
    parser.add_argument("--game", help="a Python file whose register(game) adds the game's handlers")
    parser.add_argument("--settings", type=Path, help="the client's settings, for the marker and the scramble table")
    arguments = parser.parse_args()

    settings = arguments.settings and read_settings(arguments.settings)
    server = DevServer(arguments.root, arguments.port, arguments.game_port, settings)
    if arguments.game:
        server.load_game(arguments.game)
    with server:
        print(server.port, server.game_port, sep="\n", flush=True)
        try:
            threading.Event().wait()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

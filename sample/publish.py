#!/usr/bin/python3
"""Packs a release of the game: the application package that players install, or the tree that a content server
publishes as an update. docs/publishing.md walks through it."""

import argparse
import hashlib
import json
import shutil
import subprocess
import tempfile
from pathlib import Path

VARIANT = "ArborThemePark/mmo/"
LOCALE = "ArborThemePark/cn/"
GAME_LIST = VARIANT + "GameVersion.ab"
LAUNCHER_LIST = VARIANT + "DriverVersion.txt"
URL_LIST = "UrlList_Android.txt"
# Files that the launcher itself keeps up to date, before the game's own update runs.
LAUNCHER_FILES = [
    GAME_LIST,
    "arbor.jar",
    LOCALE + "Arbor/Driver/INContent.ab",
    VARIANT + "Arbor/Driver/LoadingBG.ab",
    "Arbor/Driver/UDriverLoadView.ab",
    LOCALE + "Arbor/Driver/UDriverConfirmView.ab",
    "Arbor/Driver/GameStartData.ab",
    LOCALE + "Arbor/Font/UFont.ab",
    LOCALE + "Arbor/UI/Module/FirstLoad/UFirstLoadView.ab",
    LOCALE + "Arbor/UI/Module/FirstLoad/UFirstConfirmView.ab",
    VARIANT + "abVarList.ab",
    VARIANT + "abDepList.ab",
]
# What the package has that no list names.
UNLISTED = {"builtin.ab", URL_LIST, LAUNCHER_LIST, "settings.json"}


def md5(path):
    return hashlib.md5(path.read_bytes()).hexdigest()


def versioned(path, number):
    """The name under which a server keeps a file of a revision: "a/b_3.ab"."""
    path = Path(path)
    return str(path.with_name(f"{path.stem}_{number}{path.suffix}"))


def read_list(text):
    """The resource lines of a game list, by path: (md5, size, svn)."""
    entries = {}
    for line in text.splitlines():
        fields = line.split(",")
        if line and not line.startswith("#") and len(fields) >= 4:
            entries[fields[0]] = (fields[1], int(fields[2]), int(fields[3]))
    return entries


def pack(packer, sources, output, settings=None):
    command = [packer, *map(str, sources), "-o", str(output)]
    if settings:
        command += ["--settings", str(settings)]
    subprocess.run(command, check=True)


class Release:
    """One version of the game, packed. A resource's revision grows only where it differs from the previous release,
    so that an update fetches what changed and nothing else."""

    def __init__(self, packer, sources, version, previous=None, settings=None):
        self.version = version
        self._folder = tempfile.TemporaryDirectory()
        self.root = Path(self._folder.name) / "packed"
        pack(packer, sources, self.root, settings)

        before = read_list(previous.game_list) if previous else {}
        revision = previous.version + 1 if previous else 1
        self.resources = {}
        for file in sorted(self.root.rglob("*")):
            path = file.relative_to(self.root).as_posix()
            if file.is_file() and path not in UNLISTED and path not in LAUNCHER_FILES:
                digest = md5(file)
                old = before.get(path)
                self.resources[path] = (digest, file.stat().st_size,
                                        old[2] if old and old[0] == digest else revision)
        lines = [f"#version,{version},0,0"] + [f"{path},{md5_},{size},{svn}" for path, (md5_, size, svn) in
                                               self.resources.items()]
        self.game_list = "\n".join(lines) + "\n"

        # The game list travels as a bundle of its own, which the launcher fetches first.
        source = Path(self._folder.name) / "list" / GAME_LIST / "GameVersion.txt"
        source.parent.mkdir(parents=True)
        source.write_text(self.game_list)
        packed = Path(self._folder.name) / "list-packed"
        pack(packer, [Path(self._folder.name) / "list"], packed)
        shutil.copyfile(packed / GAME_LIST, self.root / GAME_LIST)

        self.launcher = {}
        for path in LAUNCHER_FILES:
            file = self.root / path
            if file.exists():
                old = previous.launcher.get(path) if previous else None
                digest = md5(file)
                self.launcher[path] = (digest, file.stat().st_size,
                                       old[2] if old and old[0] == digest else revision)
        self.launcher_list = "".join(f"{path},{md5_},{size},{rev}\n" for path, (md5_, size, rev) in
                                     self.launcher.items())

    def close(self):
        self._folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def write_package(self, output, host, backup):
        """The application as it is installed: every file, its lists, and where its servers are."""
        output = Path(output)
        shutil.rmtree(output, ignore_errors=True)
        shutil.copytree(self.root, output)
        (output / LAUNCHER_LIST).write_text(self.launcher_list)
        base = f"http://{host}"
        (output / URL_LIST).write_text(json.dumps({
            "baseUrl": base, "configFileUrl": base + "/config.txt?v={0}",
            "updateUrl": base + "/{1}/res", "updatePackageUrl": base + "/{1}/pkg",
            "useBackup": f"{host}|{backup}", "gameReleaseVersion": str(self.version)}, indent=4) + "\n")

    def write_server(self, output, channel="public"):
        """What a content server publishes: the launcher list, and every file under its revision's name."""
        res = Path(output) / channel / "res"
        shutil.rmtree(Path(output) / channel, ignore_errors=True)
        res.mkdir(parents=True)
        (Path(output) / "config.txt").write_text("")
        (res / LAUNCHER_LIST).parent.mkdir(parents=True, exist_ok=True)
        (res / LAUNCHER_LIST).write_text(self.launcher_list)
        for path, (_, _, number) in list(self.launcher.items()) + list(self.resources.items()):
            target = res / versioned(path, number)
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(self.root / path, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("sources", nargs="+", type=Path, help="content folders; a later one replaces files of an earlier one")
    parser.add_argument("--packer", default="vesk-pack", help="the packer's program")
    parser.add_argument("--version", type=int, default=1, help="the release's major version")
    parser.add_argument("--previous", nargs="+", type=Path, help="the content folders of the release before")
    parser.add_argument("--package", type=Path, help="writes the application package here")
    parser.add_argument("--host", default="127.0.0.1:8080", help="the content server's host and port, for the package")
    parser.add_argument("--server", type=Path, help="writes the content server's tree here")
    arguments = parser.parse_args()

    previous = arguments.previous and Release(arguments.packer, arguments.previous, arguments.version - 1)
    release = Release(arguments.packer, arguments.sources, arguments.version, previous)
    if arguments.package:
        release.write_package(arguments.package, arguments.host, arguments.host)
    if arguments.server:
        release.write_server(arguments.server)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Plays the sample game: version 1 installed, version 2 on the development server, and the client between them.

With a display the client opens a window for a player. Without one it plays the recorded input, leaves a screenshot of
each stage and exits 0 only if the game reached its end."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE / "server"))

from dev_server import DevServer  # noqa: E402

CONTENT = HERE / "content"
UPDATE = HERE / "content-v2"
RECORDING = HERE / "play-through.json"
# What the recorded play-through must pass through, in order.
STAGES = ["start", "login", "map", "battle", "chat", "widgets", "pagers", "end"]
# The most frames that a headless run plays. The recording waits for the game wherever a load takes time, so these only
# end a game that hangs: at sixty a second, three minutes.
FRAMES = 10800


def stages_reached(log):
    return [line.split("Stage reached: ", 1)[1].strip() for line in log.splitlines() if "Stage reached: " in line]


class Run:
    """What a run left: the client's exit status and log, and what it asked the content server for."""

    def __init__(self, status, log, requests, again=None):
        self.status, self.log, self.requests = status, log, requests
        # The same of a second start on what the first left, when one was asked for.
        self.again = again

    @property
    def stages(self):
        return stages_reached(self.log)


def publish(build, output, host):
    """Version 1 as the player installed it, and version 2 on the content server, whose update package carries the
    changed scripts."""
    packer, sources = str(build / "bin/vesk-pack"), [CONTENT, build / "sample/generated"]
    subprocess.run([packer, *map(str, sources), "-o", str(output / "package"), "--application"], check=True)
    with tempfile.TemporaryDirectory() as staging:
        subprocess.run([packer, *map(str, sources + [UPDATE]), "-o", staging, "--server", str(output / "server"),
                        "--revision", "2", "--version-a", "2", "--package", "up_c_2_x.zip=Arbor/Lua/"], check=True)
    # Where the installed game finds its servers: the address list for content, and a list of game servers. The same
    # server under its name stands in for a backup host, which the launcher switches to when downloads keep failing.
    base, backup = f"http://{host}", "localhost:" + host.rsplit(":", 1)[1]
    (output / "package/UrlList_Android.txt").write_text(json.dumps({
        "baseUrl": base, "configFileUrl": base + "/config.txt?v={0}", "updateUrl": base + "/{1}/res",
        "updatePackageUrl": base + "/{1}/pkg", "useBackup": f"{host}|{backup}", "gameReleaseVersion": "1"},
        indent=4) + "\n")
    (output / "server/config.txt").write_text("")


# What a run leaves in its folder, which the next run clears away.
RUN_FILES = {"server", "package", "data", "client.log", "client-again.log", "headless-settings.json", "screenshots",
             "screenshots-again"}


def clear_run_folder(output):
    """Empties the folder of an earlier run. One that holds anything else, given by a slip of the hand, was deleted
    whole with all that it held."""
    if output.exists() and not output.is_dir():
        raise SystemExit(f"play.py: --output {output} is not a folder")
    strangers = sorted(path.name for path in output.iterdir() if path.name not in RUN_FILES) if output.exists() else []
    if strangers:
        raise SystemExit(f"play.py: --output {output} holds what no run left there ({', '.join(strangers[:3])}): "
                         "give a folder of its own")
    shutil.rmtree(output, ignore_errors=True)


def play(build, output, headless, extra=(), again=None):
    """Runs the game from a fresh install; then, given a recording `again`, starts it once more on what it left."""
    build, output = Path(build), Path(output)
    clear_run_folder(output)
    (output / "server").mkdir(parents=True)
    server = DevServer(output / "server")
    server.load_game(HERE / "server/meadow_game.py")
    with server:
        publish(build, output, f"127.0.0.1:{server.port}")
        servers = {"game": {"host": "127.0.0.1", "port": server.game_port}}
        (output / "server/servers.json").write_text(json.dumps(servers))

        def start(log, recording, shots):
            command = [str(build / "bin/vesk"), "--package", str(output / "package"), "--data",
                       str(output / "data"), "--size", "1280x720"]
            if headless:
                # The update runs before any script of the game, so the client itself leaves its picture.
                settings = output / "headless-settings.json"
                settings.write_text(json.dumps({"screenshots.moments": ["update"]}))
                command += ["--headless", "--input", str(recording), "--frames", str(FRAMES), "--settings",
                            str(settings)]
            server.content.clear_requests()
            with open(log, "w") as file:
                status = subprocess.run(command + list(extra), stdout=file, stderr=subprocess.STDOUT).returncode
            # The game leaves its screenshots in its data folder.
            if (output / "data/screenshots").exists():
                (output / "data/screenshots").rename(shots)
            return Run(status, log.read_text(), [request.path for request in server.content.requests()])

        run = start(output / "client.log", RECORDING, output / "screenshots")
        if again:
            run.again = start(output / "client-again.log", again, output / "screenshots-again")
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build", help="the build folder")
    parser.add_argument("--output", default="build/run", help="where the run's files go")
    parser.add_argument("--headless", action="store_true", help="plays the recording even with a display")
    parser.add_argument("client", nargs="*", help="further arguments for the client")
    arguments = parser.parse_args()

    headless = arguments.headless or not os.environ.get("DISPLAY")
    run = play(arguments.build, arguments.output, headless, arguments.client)
    status, reached = run.status, run.stages
    output = Path(arguments.output)
    print(f"The log: {output / 'client.log'}")
    if not headless:
        return status
    print(f"Screenshots: {output / 'screenshots'}")
    for shot in sorted((output / "screenshots").glob("*.png")):
        print(f"    {shot.name}")
    print("Stages reached: " + (", ".join(reached) or "none"))
    if status != 0 or reached[-1:] != ["end"]:
        print("The game did not reach its end.", file=sys.stderr)
        return status or 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

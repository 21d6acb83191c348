#!/usr/bin/python3
"""Plays the sample game headless for a long stretch of game time, 30 minutes unless told otherwise, while it opens
the map anew, signs in again over a new game connection and starts its scripts anew at intervals. It reports how the
client's memory, components, graphics objects, threads and descriptors develop, and whether each levelled off.

Not a test of the suite: it takes a while, and prints its figures for a person to read. It exits 1 when a figure
still grows in the second half of the run."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE / "server"))

import play  # noqa: E402
from dev_server import DevServer  # noqa: E402

# What the game's scripts log when P is pressed (game.endurance.lua), in order.
FIGURES = ["time", "lua", "components", "graphics", "resident", "allocated"]
# What the run reads of the process itself at the same moments.
PROCESS = ["threads", "descriptors"]
# A figure levels off when, from the second quarter of the run to the last, it grows by no more than this share of its
# value...
TOLERANCE = 0.05
# ...or by no more than this many units, for the small counts.
SLACK = {"lua": 256, "components": 8, "graphics": 8, "resident": 8, "allocated": 4, "threads": 1, "descriptors": 2}


class Watch:
    """Reads the process's threads and descriptors from /proc whenever asked, and keeps the last reading."""

    def __init__(self, pid):
        self.pid, self.last = pid, {"threads": 0, "descriptors": 0}

    def read(self):
        try:
            status = Path(f"/proc/{self.pid}/status").read_text()
            threads = int(next(line.split()[1] for line in status.splitlines() if line.startswith("Threads:")))
            self.last = {"threads": threads, "descriptors": len(os.listdir(f"/proc/{self.pid}/fd"))}
        except (OSError, StopIteration, ValueError):
            pass
        return dict(self.last)


def parse(line):
    """The figures of one "Figures:" line, by name."""
    text = line.split("Figures: ", 1)[1]
    values = [part.strip().split(" ")[1] for part in text.split(",")]
    return dict(zip(FIGURES, (float(value) for value in values)))


def run(build, output, plan, size):
    """Plays the run and gives its rows of figures, oldest first."""
    shutil.rmtree(output, ignore_errors=True)
    (output / "server").mkdir(parents=True)
    rows = []
    server = DevServer(output / "server")
    server.load_game(HERE / "server/meadow_game.py")
    with server:
        play.publish(build, output, f"127.0.0.1:{server.port}")
        (output / "server/servers.json").write_text(
            json.dumps({"game": {"host": "127.0.0.1", "port": server.game_port}}))
        # The game's scripts find the plan in their data folder (game.endurance.lua).
        (output / "data").mkdir()
        (output / "data/endurance.json").write_text(json.dumps(plan))
        command = [str(build / "bin/vesk"), "--package", str(output / "package"), "--data", str(output / "data"),
                   "--size", size, "--headless"]
        log = output / "client.log"
        with open(log, "w") as file:
            client = subprocess.Popen(command, stdout=file, stderr=subprocess.STDOUT)
        watch, done = Watch(client.pid), threading.Event()

        # The process's own figures are read as soon as the scripts log theirs.
        def follow():
            with open(log) as lines:
                while True:
                    line = lines.readline()
                    if not line:
                        if done.is_set():
                            return
                        time.sleep(0.05)
                        continue
                    if "Figures: " in line:
                        rows.append({**parse(line), **watch.read()})
                        print(format_row(rows[-1]), flush=True)

        reader = threading.Thread(target=follow)
        reader.start()
        # Real time runs at 1 / speed of game time; a client that is far behind has stalled.
        try:
            status = client.wait(timeout=plan["minutes"] * 60 / plan["speed"] * 2 + 120)
        except subprocess.TimeoutExpired:
            client.kill()
            status = client.wait()
            print("The client stalled and was stopped.", file=sys.stderr)
        done.set()
        reader.join()
    return status, rows


def format_row(row):
    return (f"{row['time'] / 60:6.1f} min  Lua {row['lua']:8.0f} KiB  components {row['components']:6.0f}  graphics "
            f"{row['graphics']:5.0f}  resident {row['resident']:7.1f} MiB  allocated {row['allocated']:7.1f} MiB  threads "
            f"{row['threads']:3}  descriptors {row['descriptors']:4}")


def growth(rows):
    """How much each figure grew from the second quarter of the run to its last, by name, in the means of the
    readings of each, so that a figure that swings within one range counts as level."""
    quarter = max(1, len(rows) // 4)
    second, last = rows[quarter:2 * quarter], rows[-quarter:]
    return {name: sum(row[name] for row in last) / len(last) - sum(row[name] for row in second) / len(second)
            for name in SLACK}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build", type=Path, help="the build folder")
    parser.add_argument("--output", default=None, type=Path, help="where the run's files go (default: a temporary one)")
    parser.add_argument("--minutes", default=30, type=float, help="of game time")
    parser.add_argument("--speed", default=4, type=float, help="seconds of game time in each second")
    parser.add_argument("--size", default="320x180", help="the screen in pixels")
    parser.add_argument("--map-every", default=60, type=float, help="seconds between openings of the map")
    parser.add_argument("--sign-in-every", default=60, type=float, help="seconds between new sign-ins")
    parser.add_argument("--restart-every", default=180, type=float, help="seconds between restarts of the scripts")
    parser.add_argument("--report-every", default=30, type=float, help="seconds between readings of the figures")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as temporary:
        output = arguments.output or Path(temporary)
        plan = {"minutes": arguments.minutes, "speed": arguments.speed, "map": arguments.map_every,
                "signIn": arguments.sign_in_every, "restart": arguments.restart_every,
                "report": arguments.report_every}
        started = time.monotonic()
        status, rows = run(arguments.build.resolve(), output.resolve(), plan, arguments.size)
        print(f"{len(rows)} readings in {time.monotonic() - started:.0f} s; the client exited with {status}")
        if arguments.output:
            print(f"The log: {output / 'client.log'}")
        if status != 0 or len(rows) < 4:
            print("Too few readings to judge.", file=sys.stderr)
            return 1
        grown = {name: value for name, value in growth(rows).items()
                 if value > max(SLACK[name], TOLERANCE * abs(rows[-1][name]))}
        for name, value in growth(rows).items():
            print(f"{name:12} {'still grows' if name in grown else 'levels off'} ({value:+.1f} from the second quarter to the last)")
        return 1 if grown else 0


if __name__ == "__main__":
    sys.exit(main())

"""Peers replay battles, so one battle must give the same bits with every compiler and on every processor."""

import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from project import SOURCE

# A change here is a change of protocol: clients from before and after it cannot play together.
EXPECTED = "fb46df14f2df54c5"

TARGETS = {
    "clang": (["clang++-16", "-O2"], []),
    "gcc": (["g++", "-O0"], []),
    "arm64": (["aarch64-linux-gnu-g++", "-O2", "-static"], ["qemu-aarch64"]),
}
# These join the deterministic code to files and to scripts. The rest needs only the standard library.
GLUE = {"JPSMgr.cpp", "JPSGridFile.cpp", "BattleTrace.cpp"}

folders = [SOURCE / "src/pathfinding" / name for name in ("fixed", "grid", "search", "crowd")] + [SOURCE / "tests/replay"]
sources = [file for folder in folders for file in sorted(folder.glob("*.cpp")) if file.name not in GLUE]


def replay(target, folder):
    compiler, emulator = TARGETS[target]
    program = folder / target
    flags = ["-std=c++20", "-ffp-contract=off", f"-I{SOURCE}/src", f"-I{SOURCE}/tests"]
    subprocess.run([*compiler, *flags, folder / "all.cpp", "-o", program], check=True)
    return subprocess.run([*emulator, program], check=True, stdout=subprocess.PIPE, text=True).stdout.strip()


with tempfile.TemporaryDirectory() as name, ThreadPoolExecutor() as pool:
    folder = Path(name)
    # One unit compiles in a fraction of the time of twenty.
    (folder / "all.cpp").write_text("".join(f'#include "{file}"\n' for file in sources))
    hashes = dict(zip(TARGETS, pool.map(lambda target: replay(target, folder), TARGETS)))

if set(hashes.values()) != {EXPECTED}:
    sys.exit(f"expected {EXPECTED}, got {hashes}")

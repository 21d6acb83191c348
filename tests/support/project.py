"""Where the Python tests find the sources and the built programs. CTest sets the two variables."""

import os
import subprocess
from pathlib import Path

SOURCE = Path(os.environ.get("VESK_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BUILD = Path(os.environ.get("VESK_BUILD_DIR", SOURCE / "build"))


def program(name):
    return str(BUILD / "bin" / name)


def write(path, data):
    """Writes bytes or text to a file, making its folders."""
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode())


def pack(*arguments):
    """Runs the packer with these arguments, and raises when it fails."""
    subprocess.run([program("vesk-pack"), *map(str, arguments)], check=True, capture_output=True, timeout=120)

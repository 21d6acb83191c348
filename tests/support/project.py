"""Where the Python tests find the sources and the built programs. CTest sets the two variables."""

import os
from pathlib import Path

SOURCE = Path(os.environ.get("VESK_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BUILD = Path(os.environ.get("VESK_BUILD_DIR", SOURCE / "build"))


def program(name):
    return str(BUILD / "bin" / name)

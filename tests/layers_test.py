"""The linker catches a call that goes up the layers. This catches an include that does."""

import re
import sys

from project import SOURCE

LAYERS = re.findall(r"^vesk_layer\(([\w/]+)", (SOURCE / "CMakeLists.txt").read_text(), re.M)


def rank(path):
    return LAYERS.index(max((layer for layer in LAYERS if path.startswith(layer + "/")), key=len))


faults = []
for file in sorted(path for pattern in ("*.h", "*.cpp") for path in (SOURCE / "src").rglob(pattern)):
    name = str(file.relative_to(SOURCE / "src"))
    for included in re.findall(r'^#include "(.+)"', file.read_text(), re.M):
        if rank(included) > rank(name):
            faults.append(f"src/{name} includes {included}")
sys.exit("\n".join(faults) or None)

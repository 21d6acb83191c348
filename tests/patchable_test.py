"""PATCHABLE methods are weak symbols, so the linker says nothing when one has no definition. Calling it would crash."""

import subprocess
import sys

import project

client = project.program("vesk")
symbols = subprocess.run(["llvm-nm-16", "--undefined-only", "--demangle", client], capture_output=True, text=True,
                         check=True).stdout
missing = [line.strip() for line in symbols.splitlines() if " Vesk::" in line]
if missing:
    sys.exit("Declared, but defined nowhere:\n" + "\n".join(missing))

"""PATCHABLE methods are weak symbols, so the linker says nothing when one has no definition. Calling it would crash."""

import subprocess
import sys

import project

client = project.program("vesk")
symbols = subprocess.run(["llvm-nm-16", "--undefined-only", "--demangle", client], capture_output=True, text=True,
                         check=True).stdout
# A thread_local defined elsewhere is reached through a weak reference to its initialisation routine, which is left
# undefined when the variable needs none.
missing = [line.strip() for line in symbols.splitlines()
           if " Vesk::" in line and "thread-local initialization routine" not in line]
if missing:
    sys.exit("Declared, but defined nowhere:\n" + "\n".join(missing))

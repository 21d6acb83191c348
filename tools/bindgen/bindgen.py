"""Writes the registrations of the marked classes of one header.

usage: bindgen.py HEADER OUTPUT [COMPILER FLAG...]

OUTPUT.d lists the headers that were read. OUTPUT is rewritten only when it changes.
"""

import re
import sys
from pathlib import Path


def generate(header, flags):
    """Returns the C++ text and the files that it depends on."""
    if not re.search(r"^\s*(class|struct|enum|using)\b.*\bSCRIPT_(CLASS|INTERFACE)\(", header.read_text(), re.M):
        return "", [header]

    # Loading libclang takes longer than all the rest, so unmarked headers do without it.
    import emit
    import model

    unit = model.parse(header, flags)
    classes = model.read_classes(unit, header)
    roots = [Path(flag[2:]) for flag in flags if flag.startswith("-I")]
    include = next((header.relative_to(root) for root in roots if header.is_relative_to(root)), header)
    read = {Path(entry.include.name) for entry in unit.get_includes()}
    ours = sorted(path for path in read if any(path.is_relative_to(root) for root in roots))
    return emit.source(include, classes), [header, *ours]


def main():
    header, output, flags = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3:]
    text, dependencies = generate(header, flags)

    output.parent.mkdir(parents=True, exist_ok=True)
    escaped = (str(path).replace(" ", "\\ ") for path in [output, *dependencies])
    Path(f"{output}.d").write_text(f"{next(escaped)}: {' '.join(escaped)}\n")
    if not output.exists() or output.read_text() != text:
        output.write_text(text)


if __name__ == "__main__":
    main()

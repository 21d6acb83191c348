"""Materials made at run time find their shader through the shader list, so it must name every shader of the game."""

import json
import re
import sys

from project import SOURCE

shaders = SOURCE / "sample/content/Arbor/Shaders"
listed = json.loads(re.sub(r"^//.*$", "", (shaders / "ShaderList.ab/ShaderList.template").read_text(), flags=re.M))
names = set(listed["components"][0]["list"])
missing = sorted(f"Arbor/Shaders/AllShader.ab:{shader.stem}" for shader in (shaders / "AllShader.ab").glob("*.shader")
                 if f"Arbor/Shaders/AllShader.ab:{shader.stem}" not in names)
sys.exit("Not in the shader list: " + ", ".join(missing) if missing else None)

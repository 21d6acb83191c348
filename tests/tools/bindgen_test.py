import subprocess
import tempfile
import unittest
from pathlib import Path

from project import SOURCE


class BindgenTest(unittest.TestCase):
    def test_names_the_member_that_cannot_be_bound(self):
        cases = {
            "int* Pointer();": "Thing::Pointer: 'int *' cannot cross",
            "Ref<Unmarked> field;": "Thing::field: 'Vesk::Unmarked' has no SCRIPT_CLASS mark",
            "void Take(const Object& object);": "Thing::Take: 'const Vesk::Object' crosses only as a Ref",
            "template <class T> void Generic();": "Thing::Generic: it is a template",
        }
        for member, message in cases.items():
            with self.subTest(member), tempfile.TemporaryDirectory() as folder:
                header = Path(folder, "Thing.h")
                header.write_text(f"""#include "platform/object/Object.h"
                    namespace Vesk {{
                    struct Unmarked : Object {{}};
                    struct SCRIPT_CLASS("Test") Thing : Object {{ {member} }};
                    }}""")
                command = [SOURCE / "tools/bindgen/bindgen.py", header, f"{header}.cpp", "-std=c++20", f"-I{SOURCE}/src"]
                result = subprocess.run(["/usr/bin/python3", *command], capture_output=True, text=True)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)


unittest.main()

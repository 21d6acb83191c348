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

    def test_inherited_constructors_are_bound_in_the_terms_of_their_template(self):
        with tempfile.TemporaryDirectory() as folder:
            header = Path(folder, "Holder.h")
            header.write_text("""#include "platform/object/Object.h"
                namespace Vesk {
                template <class T> struct Base { Base() = default; explicit Base(T value, bool flag = false) {} };
                struct SCRIPT_CLASS("Test") Holder final : Base<int> { using Base::Base; int extra = 0; };
                }""")
            command = [SOURCE / "tools/bindgen/bindgen.py", header, f"{header}.cpp", "-std=c++20", f"-I{SOURCE}/src"]
            result = subprocess.run(["/usr/bin/python3", *command], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            text = Path(f"{header}.cpp").read_text()
            self.assertIn("using T = int;", text)
            self.assertIn("Vesk::Holder(In<T>(args[0]))", text)
            self.assertIn("Vesk::Holder(In<T>(args[0]), In<bool>(args[1]))", text)
            self.assertIn("Vesk::Holder()", text)

    def test_a_base_that_is_a_template_parameter_is_the_argument_given_for_it(self):
        with tempfile.TemporaryDirectory() as folder:
            header = Path(folder, "Mixed.h")
            header.write_text("""#include "platform/object/Object.h"
                namespace Vesk {
                struct SCRIPT_CLASS("Test") Root : Object { int rootField = 0; };
                template <class Base> class Mixin : public Base { public: int mixed = 1; };
                using Mixed SCRIPT_CLASS("Test") = Mixin<Root>;
                }""")
            command = [SOURCE / "tools/bindgen/bindgen.py", header, f"{header}.cpp", "-std=c++20", f"-I{SOURCE}/src"]
            result = subprocess.run(["/usr/bin/python3", *command], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            text = Path(f"{header}.cpp").read_text()
            self.assertIn("type.base = &TypeOf<Vesk::Root>();", text)
            self.assertIn("using Base = Vesk::Root;", text)
            self.assertIn('.name = "mixed"', text)

    def test_a_class_that_overrides_one_accessor_keeps_the_other_from_its_base(self):
        with tempfile.TemporaryDirectory() as folder:
            header = Path(folder, "Walker.h")
            header.write_text("""#include "platform/object/Object.h"
                namespace Vesk {
                struct SCRIPT_CLASS("Test") Stander : Object {
                    PROPERTY virtual int radius() const { return 0; }
                    PROPERTY virtual void setRadius(int radius) {}
                    PROPERTY virtual float speed() const { return 0; }
                    PROPERTY virtual void setSpeed(float speed) {}
                };
                struct SCRIPT_CLASS("Test") Walker final : Stander {
                    PROPERTY void setRadius(int radius) override {}
                    PROPERTY float speed() const override { return 1; }
                };
                }""")
            command = [SOURCE / "tools/bindgen/bindgen.py", header, f"{header}.cpp", "-std=c++20", f"-I{SOURCE}/src"]
            result = subprocess.run(["/usr/bin/python3", *command], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            walker = Path(f"{header}.cpp").read_text().split("ClassTag<Vesk::Stander>")[1]
            for accessor in ("radius()", "setRadius(In<int>", "speed()", "setSpeed(In<float>"):
                self.assertIn(f"static_cast<Vesk::Walker&>(Receiver<Vesk::Walker, false>(self)).{accessor}", walker)

    def test_a_property_that_hides_a_field_by_half_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            header = Path(folder, "Half.h")
            header.write_text("""#include "platform/object/Object.h"
                namespace Vesk {
                struct SCRIPT_CLASS("Test") Whole : Object { int size = 0; };
                struct SCRIPT_CLASS("Test") Half final : Whole { PROPERTY void setSize(int size) {} };
                }""")
            command = [SOURCE / "tools/bindgen/bindgen.py", header, f"{header}.cpp", "-std=c++20", f"-I{SOURCE}/src"]
            result = subprocess.run(["/usr/bin/python3", *command], capture_output=True, text=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("Whole::size: a derived class's property size hides this field by half", result.stderr)


unittest.main()

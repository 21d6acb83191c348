"""Reads the marked classes of a header with libclang, and refuses what cannot be bound."""

import re
import sys
from dataclasses import dataclass, field

from clang.cindex import AccessSpecifier, AvailabilityKind, CursorKind, Diagnostic, Index, TranslationUnit, TypeKind, conf

RECORDS = (CursorKind.CLASS_DECL, CursorKind.STRUCT_DECL)
NUMBERS = {
    TypeKind.BOOL, TypeKind.CHAR_S, TypeKind.CHAR_U, TypeKind.SCHAR, TypeKind.UCHAR, TypeKind.SHORT, TypeKind.USHORT,
    TypeKind.INT, TypeKind.UINT, TypeKind.LONG, TypeKind.ULONG, TypeKind.LONGLONG, TypeKind.ULONGLONG, TypeKind.CHAR32,
    TypeKind.FLOAT, TypeKind.DOUBLE,
}  # fmt: skip
# The templates that cross to scripts, with the number of leading arguments that must cross as well.
TEMPLATES = {
    "basic_string": 0, "basic_string_view": 0, "optional": 1, "vector": 1, "deque": 1, "array": 1, "List": 1,
    "ordered_map": 2, "unordered_map": 2, "Delegate": 1, "Multicast": 1,
}  # fmt: skip
# Lua derives the other comparisons from these, and has no compound assignments or conversions.
METAMETHODS = {
    ("+", 2): ["__add"], ("-", 2): ["__sub"], ("*", 2): ["__mul"], ("/", 2): ["__div"], ("%", 2): ["__mod"],
    ("-", 1): ["__unm"], ("==", 2): ["__eq"], ("<", 2): ["__lt"], ("<=", 2): ["__le"], ("<=>", 2): ["__lt", "__le"],
}  # fmt: skip
NEEDLESS_OPERATORS = {"=", "+=", "-=", "*=", "/=", "%=", "++", "--", "!=", ">", ">="}
MOST_PARAMETERS = 16


@dataclass
class Parameter:
    type: str
    mode: str = "In"
    has_default: bool = False


@dataclass
class Method:
    name: str
    native: str
    role: str  # Instance, Static, Constructor or Operator
    result: str
    parameters: list
    is_public: bool = True
    is_const: bool = False
    is_pure: bool = False


@dataclass
class Field:
    name: str
    type: str
    is_static: bool
    native: str = ""  # The data member; empty for a property.
    is_public: bool = True
    is_stored: bool = False
    is_const: bool = False
    getter: str = ""
    setter: str = ""


@dataclass
class Scope:
    """The members that one class declares. A class template's are spelt in terms of `aliases`."""

    native: str
    aliases: dict = None
    members: list = field(default_factory=list)
    data_members: list = field(default_factory=list)


@dataclass
class Class:
    native: str
    full_name: str
    kind: str  # Enum, Static, Value, Class or Interface
    base: str = ""
    interfaces: list = field(default_factory=list)
    scopes: list = field(default_factory=list)
    enumerators: list = field(default_factory=list)
    virtuals: list = field(default_factory=list)
    is_creatable: bool = False
    is_engine_object: bool = False


def fail(cursor, reason):
    owner = cursor.semantic_parent.spelling
    sys.exit(f"{cursor.location.file}:{cursor.location.line}: error: cannot bind {owner}::{cursor.spelling}: {reason}")


def parse(header, flags):
    arguments = ["-x", "c++", "-DVESK_BINDGEN", "-Wno-everything", *flags]
    unit = Index.create().parse(str(header), arguments, options=TranslationUnit.PARSE_SKIP_FUNCTION_BODIES)
    errors = [diagnostic.format() for diagnostic in unit.diagnostics if diagnostic.severity >= Diagnostic.Error]
    if errors:
        sys.exit("\n".join(errors))
    return unit


def kind_of(cursor):
    try:
        return cursor.kind
    except ValueError:  # The Python package does not know every attribute and expression.
        return CursorKind.UNEXPOSED_ATTR


def children(cursor, *kinds):
    return [child for child in cursor.get_children() if kind_of(child) in kinds]


def marks(cursor):
    texts = (child.spelling for child in children(cursor, CursorKind.ANNOTATE_ATTR))
    return dict(text.removeprefix("vesk:").partition("=")[::2] for text in texts if text.startswith("vesk:"))


def is_marked(cursor):
    return bool({"class", "interface"} & marks(cursor).keys())


def is_registered(declaration):
    """A public enumeration inside a marked class needs no mark of its own."""
    if is_marked(declaration):
        return True
    return (
        kind_of(declaration) == CursorKind.ENUM_DECL
        and declaration.access_specifier == AccessSpecifier.PUBLIC
        and "hidden" not in marks(declaration)
        and is_marked(declaration.semantic_parent)
    )


def template_of(declaration):
    """The class template that a class is an instance of, or None."""
    if declaration.type.get_num_template_arguments() <= 0:
        return None
    template = conf.lib.clang_getSpecializedCursorTemplate(declaration)
    return template and (template.get_definition() or template)


def parameter_index(type):
    """The position of the template's own parameter that a type is, or None."""
    match = re.fullmatch(r"type-parameter-0-(\d+)", type.spelling)
    return int(match.group(1)) if match else None


def bases(declaration):
    """The public bases. Of a template's instance, a base that is one of the template's parameters is the argument
    given for it; any other base that depends on a parameter is left out."""
    template = template_of(declaration)
    found = []
    for base in children(template or declaration, CursorKind.CXX_BASE_SPECIFIER):
        if base.access_specifier != AccessSpecifier.PUBLIC:
            continue
        type = base.type.get_canonical()
        if template and (index := parameter_index(type)) is not None:
            type = declaration.type.get_template_argument_type(index).get_canonical()
        found.append(type.get_declaration())
    return [base for base in found if kind_of(base) in RECORDS]


def overrides_marked(member, declaration):
    """Whether a method overrides a property or a hidden method, and so needs no binding of its own."""
    for base in bases(declaration):
        for other in children(template_of(base) or base, CursorKind.CXX_METHOD):
            if other.displayname == member.displayname and {"property", "hidden"} & marks(other).keys():
                return True
        if overrides_marked(member, base):
            return True
    return False


def derives_from(declaration, name):
    return declaration.type.spelling == name or any(derives_from(base, name) for base in bases(declaration))


def without_reference(type):
    type = type.get_canonical()
    return type.get_pointee() if type.kind == TypeKind.LVALUEREFERENCE else type


def obstacle(type, behind_ref=False):
    """Why a type cannot cross to scripts, or None."""
    type = without_reference(type)
    if type.kind in NUMBERS or type.kind == TypeKind.VOID:
        return None
    if type.kind == TypeKind.FUNCTIONPROTO:
        return next(filter(None, map(obstacle, [type.get_result(), *type.argument_types()])), None)
    if type.kind not in (TypeKind.RECORD, TypeKind.ENUM):
        return f"'{type.spelling}' cannot cross to scripts"

    declaration = type.get_declaration()
    name = declaration.spelling
    if name == "Ref":
        return obstacle(type.get_template_argument_type(0), behind_ref=True)
    if name in TEMPLATES and type.get_num_template_arguments() > 0:
        arguments = (type.get_template_argument_type(i) for i in range(TEMPLATES[name]))
        return next(filter(None, map(obstacle, arguments)), None)
    if "span<const unsigned char" in type.spelling or name in ("Any", "Rest") or (behind_ref and name == "Type"):
        return None
    if not type.spelling.removeprefix("const ").startswith("Vesk::"):
        return f"'{type.spelling}' cannot cross to scripts"
    definition = declaration.get_definition()
    if definition is None or template_of(declaration):
        return None  # Only the linker can tell.
    if not is_registered(definition):
        return f"'{type.spelling}' has no SCRIPT_CLASS mark"
    if not behind_ref and (derives_from(definition, "Vesk::Object") or "interface" in marks(definition)):
        return f"'{type.spelling}' crosses only as a Ref"
    return None


class ScopeReader:
    def __init__(self, owner, declaration, has_constructors):
        self.owner = owner
        self.has_constructors = has_constructors
        self.scope = Scope(declaration.type.get_canonical().spelling)
        self.cursor = declaration
        if template := template_of(declaration):
            names = [parameter.spelling for parameter in children(template, CursorKind.TEMPLATE_TYPE_PARAMETER)]
            arguments = [declaration.type.get_template_argument_type(i).get_canonical() for i in range(len(names))]
            self.scope.aliases = {name: argument.spelling for name, argument in zip(names, arguments)}
            self.cursor = template
            if len(bases(declaration)) < len(children(template, CursorKind.CXX_BASE_SPECIFIER)):
                fail(template, "the members of a base that depends on a template parameter are not seen")

    def read(self):
        readers = {
            CursorKind.FIELD_DECL: self.read_field,
            CursorKind.VAR_DECL: self.read_field,
            CursorKind.CXX_METHOD: self.read_method,
            CursorKind.CONSTRUCTOR: self.read_constructor,
            CursorKind.FRIEND_DECL: self.read_friend,
            CursorKind.FUNCTION_TEMPLATE: self.read_template,
            CursorKind.USING_DECLARATION: self.read_using,
            CursorKind.UNION_DECL: self.read_union,
        }
        for member in children(self.cursor, *readers):
            if member.kind == CursorKind.FIELD_DECL and not member.is_bitfield():
                self.scope.data_members.append(member.spelling)
            if "hidden" not in marks(member) and member.availability != AvailabilityKind.NOT_AVAILABLE:
                readers[member.kind](member)
        for known in self.scope.members:
            if isinstance(known, Field) and not known.native and not (known.getter and known.setter):
                self.complete_from_bases(known)
        return self.scope

    def complete_from_bases(self, property):
        """A class that declares one accessor of a property hides the base's whole property from scripts, so it
        takes the other accessor from the base; the call reaches the base's through the class."""
        stem = property.setter[3:] if property.setter else property.getter[:1].upper() + property.getter[1:]
        wanted = "set" + stem if property.getter else None
        for base in bases(self.cursor):
            if (member := accessor_in(base, wanted, stem, property.name)) is None:
                continue
            if kind_of(member) != CursorKind.CXX_METHOD:
                fail(member, f"a derived class's property {property.name} hides this field by half")
            if property.setter:
                # The property takes the getter's type, as it does when a class declares both.
                property.type = self.spell(member, member.result_type)
                property.getter = member.spelling
            else:
                property.setter = member.spelling
            return

    def spell(self, member, type):
        if self.scope.aliases is not None:
            return type.spelling
        if reason := obstacle(type):
            fail(member, reason + " (mark the member NO_SCRIPT if scripts need not reach it)")
        return type.get_canonical().spelling

    def parameters(self, member):
        result = []
        for parameter in children(member, CursorKind.PARM_DECL):
            type = parameter.type.get_canonical()
            is_written = type.kind == TypeKind.LVALUEREFERENCE and not type.get_pointee().is_const_qualified()
            if "out" in marks(parameter) and not is_written:
                fail(member, "OUT needs a non-const reference")
            mode = "Out" if "out" in marks(parameter) else "InOut" if is_written else "In"
            has_default = any(token.spelling == "=" for token in parameter.get_tokens())
            result.append(Parameter(self.spell(member, parameter.type), mode, has_default))
        if len(result) > MOST_PARAMETERS:
            fail(member, f"it has more than {MOST_PARAMETERS} parameters")
        return result

    def read_field(self, member):
        is_public = member.access_specifier == AccessSpecifier.PUBLIC
        if not is_public and "stored" not in marks(member):
            return
        is_static, is_const = member.kind == CursorKind.VAR_DECL, member.type.get_canonical().is_const_qualified()
        spelling = member.type.get_canonical().spelling
        if not is_const and "(" not in spelling and ("basic_string_view<" in spelling or "std::span<" in spelling):
            fail(member, "a view would outlive the text that a script assigns to it")
        name = marks(member).get("name", member.spelling if is_public else member.spelling.removeprefix("_"))
        is_stored = not is_static and not is_const and "transient" not in marks(member)
        type = self.spell(member, member.type)
        self.scope.members.append(Field(name, type, is_static, member.spelling, is_public, is_stored, is_const))

    def read_method(self, member):
        if member.spelling.startswith("operator") and not member.spelling[8:9].isalpha():
            if member.access_specifier == AccessSpecifier.PUBLIC:
                self.read_operator(member, [Parameter(self.scope.native)])
        elif member.access_specifier != AccessSpecifier.PUBLIC:
            if "message" in marks(member):
                self.scope.members.append(self.method(member))
        elif "property" in marks(member):
            self.read_accessor(member)
        elif member.is_virtual_method() and overrides_marked(member, self.cursor):
            return
        else:
            self.scope.members.append(self.method(member))

    def method(self, member):
        role = "Constructor" if "constructor" in marks(member) else "Static" if member.is_static_method() else "Instance"
        return Method(
            marks(member).get("name", member.spelling), member.spelling, role, self.spell(member, member.result_type),
            self.parameters(member), member.access_specifier == AccessSpecifier.PUBLIC, member.is_const_method(),
            member.is_pure_virtual_method(),
        )  # fmt: skip

    def read_accessor(self, member):
        method = self.method(member)
        is_setter = len(method.parameters) == 1 and method.native.startswith("set")
        if not is_setter and (method.parameters or method.result == "void"):
            fail(member, "a property is `T name()` or `void setName(T)`")

        properties = [known for known in self.scope.members if isinstance(known, Field) and not known.native]
        if not is_setter:
            if any(known.name == method.name for known in properties):
                fail(member, "a getter comes before its setter")
            self.scope.members.append(Field(method.name, method.result, method.role == "Static", getter=method.native))
            return
        stem, type = method.native[3:], method.parameters[0].type
        paired = next((known for known in properties if known.getter[:1].upper() + known.getter[1:] == stem), None)
        if paired is None:
            name = marks(member).get("name", stem[0].lower() + stem[1:])
            paired = Field(name, type, method.role == "Static")
            self.scope.members.append(paired)
        paired.setter = method.native

    def read_constructor(self, member):
        is_bound = self.has_constructors and member.access_specifier == AccessSpecifier.PUBLIC
        if is_bound and not member.is_copy_constructor() and not member.is_move_constructor():
            self.scope.members.append(Method("new", "", "Constructor", "", self.parameters(member)))

    def read_friend(self, friend):
        for function in children(friend, CursorKind.FUNCTION_DECL):
            if function.spelling.startswith("operator") and "hidden" not in marks(function):
                self.read_operator(function, [])

    def read_operator(self, member, receiver):
        symbol, count = member.spelling[8:], len(receiver) + len(children(member, CursorKind.PARM_DECL))
        if (symbol, count) not in METAMETHODS and symbol not in NEEDLESS_OPERATORS:
            fail(member, "Lua has no such operator (mark it NO_SCRIPT)")
        for name in METAMETHODS.get((symbol, count), []):
            spelt = {"__lt": "<", "__le": "<="}.get(name, symbol)
            result = "bool" if name in ("__eq", "__lt", "__le") else self.spell(member, member.result_type)
            self.scope.members.append(Method(name, spelt, "Operator", result, receiver + self.parameters(member)))

    def read_using(self, member):
        """`using Base::Base` gives the class the public constructors of that base, spelt in the base's terms."""
        if member.spelling != self.cursor.spelling or not self.has_constructors:
            return
        named = children(member, CursorKind.TYPE_REF)
        if not named:
            fail(member, "the base whose constructors are inherited is not seen: declare them")
        base = named[0].type.get_canonical().get_declaration()
        reader = ScopeReader(self.owner, base, has_constructors=False)
        for constructor in children(reader.cursor, CursorKind.CONSTRUCTOR):
            if constructor.access_specifier != AccessSpecifier.PUBLIC or "hidden" in marks(constructor):
                continue
            if constructor.is_copy_constructor() or constructor.is_move_constructor():
                continue
            # The class has a default constructor of its own already.
            if not children(constructor, CursorKind.PARM_DECL):
                continue
            reader.scope.members.append(Method("new", "", "Constructor", "", reader.parameters(constructor)))
        if reader.scope.members:
            self.owner.scopes.append(reader.scope)

    def read_union(self, member):
        if member.access_specifier == AccessSpecifier.PUBLIC:
            fail(member, "it is a union")

    def read_template(self, member):
        if member.access_specifier == AccessSpecifier.PUBLIC and not member.spelling.startswith("operator"):
            fail(member, "it is a template (mark it NO_SCRIPT)")


def accessor_in(declaration, setter, stem, name):
    """The public accessor of a property, or the public field of that name, that a class or its bases declare: the
    setter when one is named, else the getter whose name is `stem` with a small first letter."""
    body = template_of(declaration) or declaration
    for member in children(body, CursorKind.CXX_METHOD, CursorKind.FIELD_DECL, CursorKind.VAR_DECL):
        if member.access_specifier != AccessSpecifier.PUBLIC or "hidden" in marks(member):
            continue
        if kind_of(member) != CursorKind.CXX_METHOD:
            if member.spelling == name:
                return member
            continue
        if "property" not in marks(member):
            continue
        parameters = len(children(member, CursorKind.PARM_DECL))
        if setter and parameters == 1 and member.spelling == setter:
            return member
        if not setter and parameters == 0 and member.spelling[:1].upper() + member.spelling[1:] == stem:
            return member
    return next(filter(None, (accessor_in(base, setter, stem, name) for base in bases(declaration))), None)


def has_instances(declaration):
    members = children(declaration, CursorKind.FIELD_DECL, CursorKind.CXX_METHOD)
    is_instance = (member.kind == CursorKind.FIELD_DECL or not member.is_static_method() for member in members)
    return any(is_instance) or any(map(has_instances, bases(declaration)))


def is_hook(declaration):
    """An unmarked class of nothing but virtual methods is how a facility calls a component: no business of scripts."""
    members = children(declaration, CursorKind.FIELD_DECL, CursorKind.CXX_METHOD)
    return all(member.kind == CursorKind.CXX_METHOD and member.is_virtual_method() for member in members)


def add_inherited(owner, declaration):
    """Links the registered bases, and takes the members of the others as the class's own."""
    for base in bases(declaration):
        native = base.type.get_canonical().spelling
        is_object = derives_from(base, "Vesk::Object")
        if "interface" in marks(base):
            owner.interfaces.append(native)
        elif is_marked(base) and not template_of(base) and (is_object or owner.kind == "Static"):
            owner.base = native
        elif owner.kind != "Class" or is_object or not is_hook(base):
            add_inherited(owner, base)
            owner.scopes.append(ScopeReader(owner, base, has_constructors=False).read())


def virtuals_of(owner, declaration):
    reader = ScopeReader(owner, declaration, has_constructors=False)
    own = []
    for member in children(declaration, CursorKind.CXX_METHOD):
        if member.is_virtual_method():
            own.append(reader.method(member))
            if any(parameter.mode != "In" for parameter in own[-1].parameters):
                fail(member, "a table that implements it cannot write through a parameter")
    return [method for base in bases(declaration) for method in virtuals_of(owner, base)] + own


def read_class(declaration, full_name):
    native = declaration.type.get_canonical().spelling
    if declaration.kind == CursorKind.ENUM_DECL:
        names = [enumerator.spelling for enumerator in children(declaration, CursorKind.ENUM_CONSTANT_DECL)]
        return Class(native, full_name, "Enum", enumerators=names)

    body = template_of(declaration) or declaration
    if "interface" in marks(declaration):
        kind = "Interface"
    else:
        kind = "Class" if derives_from(declaration, "Vesk::Object") else "Value" if has_instances(body) else "Static"
    owner = Class(native, full_name, kind, is_engine_object=derives_from(declaration, "Vesk::EngineObject"))

    constructors = children(body, CursorKind.CONSTRUCTOR)
    is_concrete = kind in ("Value", "Class") and not declaration.is_abstract_record()
    owner.is_creatable = is_concrete and (not constructors or any(
        constructor.is_default_constructor() and constructor.access_specifier == AccessSpecifier.PUBLIC
        for constructor in constructors))  # fmt: skip
    if kind == "Value" and not owner.is_creatable:
        fail(declaration, "a value class needs a public default constructor; anything else derives from Object")

    add_inherited(owner, declaration)
    # A component comes into being only by being added to an object.
    has_constructors = is_concrete and not derives_from(declaration, "Vesk::Component")
    scope = ScopeReader(owner, declaration, has_constructors).read()
    has_factory = any(isinstance(member, Method) and member.role == "Constructor" and member.native
                      for member in scope.members)  # fmt: skip
    if has_factory:
        scope.members = [member for member in scope.members if not (isinstance(member, Method) and not member.native)]
    elif has_constructors and not constructors:
        scope.members.append(Method("new", "", "Constructor", "", []))
    if kind == "Value":
        scope.members.append(Method("new", "", "Constructor", "", [Parameter(native)]))
    owner.scopes.append(scope)
    if kind == "Interface":
        owner.virtuals = virtuals_of(owner, declaration)
    return owner


def read_classes(unit, header):
    classes = []

    def visit(parent, outer_name):
        for cursor in parent.get_children():
            kind = kind_of(cursor)
            if kind not in (CursorKind.NAMESPACE, CursorKind.ENUM_DECL, CursorKind.TYPE_ALIAS_DECL, *RECORDS):
                continue
            if cursor.location.file is None or cursor.location.file.name != str(header):
                continue
            if kind == CursorKind.NAMESPACE:
                visit(cursor, "")
                continue
            if not cursor.is_definition():
                continue
            namespace = marks(cursor).get("class") or marks(cursor).get("interface") or outer_name
            full_name = ".".join(filter(None, [namespace, marks(cursor).get("name", cursor.spelling)]))
            if is_registered(cursor):
                is_alias = kind == CursorKind.TYPE_ALIAS_DECL
                declaration = cursor.underlying_typedef_type.get_canonical().get_declaration() if is_alias else cursor
                classes.append(read_class(declaration, full_name))
            if kind in RECORDS:
                visit(cursor, full_name)

    visit(unit.cursor, "")
    return classes

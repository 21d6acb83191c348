"""Writes classes as C++ that fills the registry. src/platform/object/Binding.h has the vocabulary."""

from model import Field

THUNK = "[](void* self, void* const* args, void* result)"


def flag(value):
    return "true" if value else "false"


def member_of(owner, scope, is_static):
    if is_static:
        return f"{scope.native}::"
    return f"static_cast<{scope.native}&>(Receiver<{owner.native}, {flag(owner.kind == 'Interface')}>(self))."


def field_lines(owner, scope, field):
    prefix, type = member_of(owner, scope, field.is_static), field.type
    parts = [f'.name = "{field.name}"', f".type = &TypeOf<{type}>()", f".isStatic = {flag(field.is_static)}"]
    if field.native:
        place = prefix + field.native
        parts += [f".isPublic = {flag(field.is_public)}", f".isStored = {flag(field.is_stored)}"]
        if not field.is_const:
            parts.append(f".address = [](void* self) -> void* {{ return &{place}; }}")
        parts.append(f".get = {THUNK} {{ Slot<{type}>(result) = {place}; }}")
        if not field.is_const:
            parts.append(f".set = {THUNK} {{ {place} = In<{type}>(args[0]); }}")
    if field.getter:
        parts.append(f".get = {THUNK} {{ Slot<{type}>(result) = {prefix}{field.getter}(); }}")
    if field.setter:
        parts.append(f".set = {THUNK} {{ {prefix}{field.setter}(In<{type}>(args[0])); }}")
    return [f"AddField(type, {{{', '.join(parts)}}});"]


def call_of(owner, scope, method, arguments):
    """The result type and the expression."""
    listed = ", ".join(arguments)
    if method.role == "Operator":
        return method.result, f" {method.native} ".join(arguments) if len(arguments) == 2 else f"-{listed}"
    if method.native:
        return method.result, f"{member_of(owner, scope, method.role != 'Instance')}{method.native}({listed})"
    if owner.kind == "Value":
        return owner.native, f"{owner.native}({listed})"
    return f"Ref<{owner.native}>", f"New<{owner.native}>({listed})"


def method_lines(owner, scope, method):
    required = sum(not parameter.has_default for parameter in method.parameters)
    for count in range(required, len(method.parameters) + 1):
        parameters = method.parameters[:count]
        arguments = [f"{'In' if p.mode == 'In' else 'Slot'}<{p.type}>(args[{i}])" for i, p in enumerate(parameters)]
        result, call = call_of(owner, scope, method, arguments)
        statement = call if result == "void" else f"Slot<{result}>(result) = {call}"
        described = ", ".join(f"{{&TypeOf<{p.type}>(), Describing::Mode::{p.mode}}}" for p in parameters)
        yield (f'AddMethod(type, "{method.name}", Describing::Role::{method.role}, {flag(method.is_public)}, '
               f"ResultType<{result}>(), {{{described}}}, {THUNK} {{ {statement}; }});")  # fmt: skip


def scope_lines(owner, scope, name):
    # Deriving from a template's instance puts the names that its members are spelt with in scope.
    yield f"struct {name}{' : ' + scope.native if scope.aliases is not None else ''} {{"
    for alias, type in (scope.aliases or {}).items():
        yield f"    using {alias} = {type};"
    yield "    [[gnu::cold, clang::minsize]] static void DescribeMembers(::Vesk::Type& type) {"
    for member in scope.members:
        for line in (field_lines if isinstance(member, Field) else method_lines)(owner, scope, member):
            yield "        " + line
    yield "    }"
    yield "};"


def proxy_lines(owner, name):
    yield f"struct {name} final : ForeignProxy, {owner.native} {{"
    yield "    using ForeignProxy::ForeignProxy;"
    for method in owner.virtuals:
        declared = ", ".join(f"{parameter.type} a{i}" for i, parameter in enumerate(method.parameters))
        passed = "".join(f", a{i}" for i in range(len(method.parameters)))
        yield f"    {method.result} {method.native}({declared}){' const' if method.is_const else ''} override {{"
        if not method.is_pure:
            arguments = passed.removeprefix(", ")
            yield f'        if (!ForeignProxy::table->HasMethod("{method.name}"))'
            yield f"            return {owner.native}::{method.native}({arguments});"
        yield f'        return CallForeign<{method.result}>(*ForeignProxy::table, "{method.name}"{passed});'
        yield "    }"
    yield "};"


def construction_of(owner, name):
    return {
        "Enum": f'NewEnum<{owner.native}>("{owner.full_name}")',
        "Value": f'NewValueClass<{owner.native}>("{owner.full_name}")',
        "Interface": f'NewInterface<{owner.native}, {name}Proxy>("{owner.full_name}")',
    }.get(owner.kind, f'*new Type(TypeKind::{owner.kind}, "{owner.full_name}")')


def registration_lines(owner, name):
    if owner.base:
        yield f"type.base = &TypeOf<{owner.base}>();"
    for interface in owner.interfaces:
        yield f"type.interfaces.push_back(&TypeOf<{interface}>());"
    for enumerator in owner.enumerators:
        yield f'type.enumerators.push_back({{"{enumerator}", static_cast<int64_t>({owner.native}::{enumerator})}});'
    if owner.kind == "Class" and owner.is_creatable:
        yield f"SetCreate<{owner.native}>(type);"
    if owner.is_engine_object:
        yield "type.breakCycles = [](Object& object) {"
        for scope in owner.scopes:
            # A scope of a base that is no Object, such as a plain struct of values, is reached through the class.
            place = f"static_cast<{scope.native}&>(static_cast<{owner.native}&>(object))"
            if scope.native == owner.native:
                place = f"static_cast<{owner.native}&>(object)"
            for member in scope.data_members:
                yield f"    BreakCycle({place}.{member});"
        yield "};"
    for index in range(len(owner.scopes)):
        yield f"{name}Scope{index}::DescribeMembers(type);"
    yield f"Type::Register(type, typeid({owner.native}));"


def class_lines(owner, name):
    yield "namespace {"
    if owner.kind == "Interface":
        yield from proxy_lines(owner, f"{name}Proxy")
    for index, scope in enumerate(owner.scopes):
        yield from scope_lines(owner, scope, f"{name}Scope{index}")
    yield f"Type& {name}() {{"
    yield f"    static Type& type = {construction_of(owner, name)};"
    yield "    return type;"
    yield "}"
    yield f"[[maybe_unused]] const bool is{name}Registered = [] {{"
    yield f"    Type& type = {name}();"
    yield from ("    " + line for line in registration_lines(owner, name))
    yield "    return true;"
    yield "}();"
    yield "} // namespace"
    yield f"const Type& DescribeClass(ClassTag<{owner.native}>) {{ return {name}(); }}"
    yield ""


def source(include, classes):
    lines = [f"// Generated from {include}.", f'#include "{include}"', '#include "platform/object/Binding.h"', ""]
    lines += ["namespace Vesk {", "using namespace Describing;", ""]
    for index, owner in enumerate(classes):
        lines += class_lines(owner, f"Bound{index}")
    return "\n".join([*lines, "} // namespace Vesk", ""])

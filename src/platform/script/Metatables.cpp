#include "platform/script/Metatables.h"

#include "platform/object/Format.h"
#include "platform/script/LuaCall.h"

namespace Vesk::Lua {
namespace {

/// A class's public members by name, its bases' included.
struct Members {
    OrderedMap<std::string_view, const Field*> fields;
    OrderedMap<std::string_view, Overloads> methods;
    OrderedMap<std::string_view, Overloads> operators;
    Overloads constructors;

    explicit Members(const Type& type) {
        Add(type);
        for (const Method& method : type.methods)
            if (method.role == Method::Role::Constructor)
                constructors.push_back(&method);
    }

    void Add(const Type& type) {
        for (const Field& field : type.fields)
            if (field.isPublic && !methods.contains(field.name))
                fields.try_emplace(field.name, &field);
        for (const Method& method : type.methods) {
            if (method.role == Method::Role::Operator)
                operators[method.name].push_back(&method);
            else if (method.role != Method::Role::Constructor && method.isPublic && !fields.contains(method.name))
                AddUnlessHidden(methods[method.name], method);
        }
        if (type.base)
            Add(*type.base);
        for (const Type* interface : type.interfaces)
            Add(*interface);
    }

    static void AddUnlessHidden(Overloads& overloads, const Method& method) {
        const auto hides = [&](const Method* other) {
            return other->role == method.role &&
                   std::ranges::equal(other->parameters, method.parameters, {}, &Parameter::type, &Parameter::type);
        };
        if (std::ranges::none_of(overloads, hides))
            overloads.push_back(&method);
    }

    /// Closures point into these, so they are kept for good and shared by all VMs.
    static const Members& Of(const Type& type) {
        static std::unordered_map<const Type*, Members> known;
        return known.try_emplace(&type, type).first->second;
    }
};

template <class T>
const T& Upvalue(lua_State* state, int number) {
    return *static_cast<const T*>(lua_touserdata(state, lua_upvalueindex(number)));
}

void PushPointer(lua_State* state, const void* pointer) {
    lua_pushlightuserdata(state, const_cast<void*>(pointer));
}

int CallMethod(lua_State* state) {
    return CallOverloads(state, Upvalue<Overloads>(state, 1), 1);
}

/// Lua asks the left operand's class first. An operator that only the right one's class declares, a number times a
/// vector for one, is found there.
int CallBinary(lua_State* state) {
    const Overloads& overloads = Upvalue<Overloads>(state, 1);
    if (const Box* right = ToBox(state, 2); right && !Choose(state, overloads, 1))
        if (const Overloads* others = FindValue(Members::Of(*right->type).operators, overloads.front()->name);
            others && Choose(state, *others, 1))
            return CallOverloads(state, *others, 1);
    return CallMethod(state);
}

int CallUnary(lua_State* state) {
    // Lua passes the operand twice.
    lua_settop(state, 1);
    return CallMethod(state);
}

/// Values of different classes are unequal, not an error.
int CallEquals(lua_State* state) {
    return Choose(state, Upvalue<Overloads>(state, 1), 1) ? CallMethod(state) : 0;
}

int Construct(lua_State* state) {
    const Type& type = Upvalue<Type>(state, 1);
    const Overloads& constructors = Upvalue<Overloads>(state, 2);
    if (constructors.empty())
        throw ArgumentError(Format("{0} cannot be constructed from a script", type.name));
    return CallOverloads(state, constructors, 2);
}

void* ReceiverFor(lua_State* state, const Field& field) {
    void* self = field.isStatic ? nullptr : ToReceiver(state, 1, *field.owner);
    if (!self && !field.isStatic)
        throw ArgumentError(Format("{0}.{1} needs an instance", field.owner->name, field.name));
    return self;
}

void PushField(lua_State* state, const Field& field) {
    void* self = ReceiverFor(state, field);
    const TypeKind kind = field.type->kind;
    if (!field.get)
        throw ArgumentError(Format("{0}.{1} cannot be read", field.owner->name, field.name));

    if (field.address && (kind == TypeKind::Sequence || kind == TypeKind::Map || kind == TypeKind::Multicast)) {
        PushView(state, *field.type, self ? 1 : 0, &field, 0);
    } else if (kind == TypeKind::Value) {
        field.get(self, nullptr, PushNewValue(state, *field.type));
    } else {
        Temporary value(*field.type);
        field.get(self, nullptr, value.address());
        Push(state, *field.type, value.address());
    }
}

/// In the member table, upvalue 1, a field is a light userdata and everything else stands for itself.
int Index(lua_State* state) {
    if (lua_rawget(state, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA)
        PushField(state, *static_cast<const Field*>(lua_touserdata(state, -1)));
    return 1;
}

/// Names a key without running the script's own `__tostring`, which may raise.
std::string DescribeKey(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TSTRING)
        return Format("'{0}'", Get<std::string_view>(state, index));
    return "named by " + DescribeValue(state, index);
}

int Assign(lua_State* state) {
    lua_pushvalue(state, 2);
    if (lua_rawget(state, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA)
        throw ArgumentError(Format("{0} has no field {1}", Upvalue<Type>(state, 2).name, DescribeKey(state, 2)));
    const Field& field = *static_cast<const Field*>(lua_touserdata(state, -1));
    if (!field.set)
        throw ArgumentError(Format("{0}.{1} is read-only", field.owner->name, field.name));

    Temporary value(*field.type);
    void* argument = value.address();
    if (!TryRead(state, 3, *field.type, argument))
        throw ArgumentError(Format("{0}.{1} takes {2}, not {3}", field.owner->name, field.name,
                                   DescribeType(*field.type), DescribeValue(state, 3)));
    field.set(ReceiverFor(state, field), &argument, nullptr);
    return 0;
}

int ToText(lua_State* state) {
    // A script's finalizer may keep a box whose own finalizer ran: read as a foreign value, its text was asked of this
    // very function again, until the C stack ran out.
    if (const Box* box = ToBoxEvenCollected(state, 1); box && !box->address) {
        Push(state, box->type->fullName + " (collected)");
        return 1;
    }
    Push(state, Get<Any>(state, 1).ToString());
    return 1;
}

void SetClosure(lua_State* state, std::string_view name, lua_CFunction function, const void* upvalue) {
    Push(state, name);
    PushPointer(state, upvalue);
    lua_pushcclosure(state, function, 1);
    lua_rawset(state, -3);
}

void PushMemberTable(lua_State* state, const Type& type) {
    const Members& members = Members::Of(type);
    lua_newtable(state);
    for (const auto& [name, overloads] : members.methods)
        SetClosure(state, name, Entry<CallMethod>, &overloads);
    for (const auto& [name, field] : members.fields) {
        Push(state, name);
        PushPointer(state, field);
        lua_rawset(state, -3);
    }
}

/// Adds the enumerators and nested types to the member table on top of the stack.
void AddConstants(lua_State* state, const Type& type) {
    for (const auto [name, value] : type.enumerators) {
        Push(state, name);
        lua_pushinteger(state, value);
        lua_rawset(state, -3);
    }
    for (const Type* nested : Type::All()) {
        if (nested->fullName.starts_with(type.fullName) && nested->fullName == type.fullName + '.' + nested->name) {
            Push(state, TypeRef(nested));
            lua_setfield(state, -2, nested->name.c_str());
        }
    }
}

/// Pops the member table, and gives it to the metatable below it.
void SetMemberAccess(lua_State* state, const Type& type) {
    lua_pushvalue(state, -1);
    lua_pushcclosure(state, Entry<Index>, 1);
    lua_setfield(state, -3, "__index");
    PushPointer(state, &type);
    lua_pushcclosure(state, Entry<Assign>, 2);
    lua_setfield(state, -2, "__newindex");
}

/// Pushes the metatable under a key of the registry, and gives true when that is new and still to be filled; `Keep`
/// then puts it there.
bool PushMetatable(lua_State* state, const void* key, const Type& type, bool needsCollecting) {
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, key) != LUA_TNIL)
        return false;
    lua_pop(state, 1);
    luaL_checkstack(state, LUA_MINSTACK, nullptr);
    lua_newtable(state);

    // With `__metatable` set, a script can neither take the metamethods out nor swap them.
    for (const char* name : {"__name", "__metatable"}) {
        Push(state, type.fullName);
        lua_setfield(state, -2, name);
    }
    SetClosure(state, "__tostring", Entry<ToText>, nullptr);
    if (needsCollecting)
        SetClosure(state, "__gc", CollectBox, nullptr);
    return true;
}

/// Filling a metatable allocates at every step, and a refused allocation leaves it half made: kept, it would serve
/// every later value of its class without the methods, or without the finalizer that lets go of the native object.
void Keep(lua_State* state, const void* key) {
    lua_pushvalue(state, -1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, key);
}

void FillInstanceMetatable(lua_State* state, const Type& type) {
    if (type.items || (type.kind != TypeKind::Class && type.kind != TypeKind::Value))
        return AddContainerMetamethods(state, type.items ? TypeKind::Sequence : type.kind);

    for (const auto& [name, overloads] : Members::Of(type).operators) {
        const lua_CFunction call = name == "__unm"  ? Entry<CallUnary>
                                   : name == "__eq" ? Entry<CallEquals>
                                                    : Entry<CallBinary>;
        SetClosure(state, name, call, &overloads);
    }
    PushMemberTable(state, type);
    SetMemberAccess(state, type);
}

} // namespace

void PushInstanceMetatable(lua_State* state, const Type& type) {
    if (!PushMetatable(state, &type, type, type.kind == TypeKind::Class || type.destroy))
        return;
    FillInstanceMetatable(state, type);
    Keep(state, &type);
}

void PushClassMetatable(lua_State* state, const Type& type) {
    if (!PushMetatable(state, &type.name, type, true))
        return;
    PushPointer(state, &type);
    PushPointer(state, &Members::Of(type).constructors);
    lua_pushcclosure(state, Entry<Construct>, 2);
    lua_setfield(state, -2, "__call");

    PushMemberTable(state, type);
    AddConstants(state, type);
    SetMemberAccess(state, type);
    Keep(state, &type.name);
}

} // namespace Vesk::Lua

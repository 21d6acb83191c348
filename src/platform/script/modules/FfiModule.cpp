#include "platform/io/NativeLibrary.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/script/modules/LuaModules.h"
#include "platform/script/modules/Userdata.h"

#include <dlfcn.h>
#include <ffi.h>

namespace Vesk::Lua {
namespace {

constexpr size_t maxParameters = 16;

/// As ffi_type_uint8, but crosses as a boolean.
ffi_type boolType = ffi_type_uint8;

struct Signature {
    ffi_type* result;
    std::vector<ffi_type*> parameters;
};

using Declarations = std::unordered_map<std::string, Signature>;
using Words = std::vector<std::string>;

/// A declared function that has been found in a library.
struct Function {
    Signature signature;
    ffi_cif call;
    void* address;
};

/// One argument or result. The devices are little-endian, so a narrow integer is the start of a wide one.
union Slot {
    int64_t integer;
    float single;
    double number;
    const void* pointer;
};

/// The names and stars of a declaration, without "const".
Words WordsOf(std::string_view text) {
    std::string spaced = Replace(text, "*", " * ");
    std::ranges::replace_if(
        spaced, [](char letter) { return letter == '\n' || letter == '\r' || letter == '\t'; }, ' ');
    Words words = Split(spaced, ' ');
    std::erase_if(words, [](const std::string& word) { return word.empty() || word == "const"; });
    return words;
}

ffi_type* FindType(std::span<const std::string> words) {
    static const std::unordered_map<std::string, ffi_type*> scalars = {
        {"void", &ffi_type_void},        {"bool", &boolType},
        {"float", &ffi_type_float},      {"double", &ffi_type_double},
        {"char", &ffi_type_schar},       {"unsigned char", &ffi_type_uchar},
        {"short", &ffi_type_sshort},     {"unsigned short", &ffi_type_ushort},
        {"int", &ffi_type_sint},         {"unsigned int", &ffi_type_uint},
        {"long", &ffi_type_slong},       {"unsigned long", &ffi_type_ulong},
        {"long long", &ffi_type_sint64}, {"unsigned long long", &ffi_type_uint64},
        {"int8_t", &ffi_type_sint8},     {"uint8_t", &ffi_type_uint8},
        {"int16_t", &ffi_type_sint16},   {"uint16_t", &ffi_type_uint16},
        {"int32_t", &ffi_type_sint32},   {"uint32_t", &ffi_type_uint32},
        {"int64_t", &ffi_type_sint64},   {"uint64_t", &ffi_type_uint64},
        {"unsigned", &ffi_type_uint},    {"size_t", &ffi_type_ulong},
    };
    if (Contains(words, "*"))
        return &ffi_type_pointer;
    ffi_type* const* type = FindValue(scalars, Join(words, " "));
    return type ? *type : nullptr;
}

/// A type with or without a name after it. Null when it is unknown.
ffi_type* FindParameterType(const Words& words) {
    ffi_type* type = FindType(words);
    return type || words.empty() ? type : FindType(std::span(words).first(words.size() - 1));
}

void Declare(Declarations& declarations, std::string_view text) {
    const auto refuse = [&] { return ArgumentError(Format("ffi: cannot read the declaration '{0}'", text)); };
    const size_t open = text.find('(');
    if (open == text.npos || !text.ends_with(')'))
        throw refuse();
    const Words head = WordsOf(text.substr(0, open));
    if (head.empty())
        throw refuse();

    Signature signature{FindType(std::span(head).first(head.size() - 1))};
    const std::string_view list = Trim(text.substr(open + 1, text.size() - open - 2));
    if (!list.empty() && list != "void")
        for (const std::string& parameter : Split(list, ','))
            signature.parameters.push_back(FindParameterType(WordsOf(parameter)));
    if (!signature.result || signature.parameters.size() > maxParameters || Contains(signature.parameters, nullptr) ||
        Contains(signature.parameters, &ffi_type_void) || list.find_first_of("([") != list.npos)
        throw refuse();
    declarations[head.back()] = std::move(signature);
}

const void* PointerAt(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TSTRING)
        return lua_tostring(state, index);
    luaL_argexpected(state, lua_isnil(state, index) || lua_islightuserdata(state, index), index, "pointer");
    return lua_touserdata(state, index);
}

Slot ReadArgument(lua_State* state, int index, const ffi_type* type) {
    if (type == &ffi_type_pointer)
        return {.pointer = PointerAt(state, index)};
    if (type == &ffi_type_float)
        return {.single = static_cast<float>(luaL_checknumber(state, index))};
    if (type == &ffi_type_double)
        return {.number = luaL_checknumber(state, index)};
    if (type == &boolType)
        return {.integer = lua_toboolean(state, index)};
    // The callee would see only the low bytes of a wider value: 2^32 would reach an int as 0.
    const lua_Integer value = luaL_checkinteger(state, index);
    if (type->size < sizeof(int64_t)) {
        const bool isSigned =
            type->type == FFI_TYPE_SINT8 || type->type == FFI_TYPE_SINT16 || type->type == FFI_TYPE_SINT32;
        const int bits = static_cast<int>(type->size) * 8;
        const int64_t least = isSigned ? -(int64_t{1} << (bits - 1)) : 0;
        const int64_t most = (int64_t{1} << (bits - isSigned)) - 1;
        if (value < least || value > most)
            throw ArgumentError(
                Format("ffi: argument {0} is {1}, which lies outside {2} to {3}", index, value, least, most));
    }
    return {.integer = value};
}

int PushResult(lua_State* state, const ffi_type* type, Slot result) {
    if (type == &ffi_type_void)
        return 0;
    if (type == &ffi_type_pointer)
        result.pointer ? lua_pushlightuserdata(state, const_cast<void*>(result.pointer)) : lua_pushnil(state);
    else if (type == &ffi_type_float || type == &ffi_type_double)
        lua_pushnumber(state, type == &ffi_type_float ? result.single : result.number);
    else if (type == &boolType)
        lua_pushboolean(state, result.integer != 0);
    else
        lua_pushinteger(state, result.integer);
    return 1;
}

int CallFunction(lua_State* state) {
    Function& function = Owned<Function>(state);
    const std::vector<ffi_type*>& parameters = function.signature.parameters;
    if (lua_gettop(state) != std::ssize(parameters))
        throw ArgumentError(Format("ffi: the function takes {0} arguments", parameters.size()));

    std::array<Slot, maxParameters> arguments;
    std::array<void*, maxParameters> addresses;
    for (int index = 0; index < std::ssize(parameters); ++index) {
        arguments[index] = ReadArgument(state, index + 1, parameters[index]);
        addresses[index] = &arguments[index];
    }
    Slot result{};
    ffi_call(&function.call, FFI_FN(function.address), &result, addresses.data());
    return PushResult(state, function.signature.result, result);
}

/// The `__index` of a library. Its name is the second upvalue, nil for the program itself.
int BindFunction(lua_State* state) {
    const std::string name(CheckText(state, 2));
    const Signature* signature = FindValue(Owned<Declarations>(state), name);
    if (!signature)
        throw ArgumentError(Format("ffi: '{0}' has not been declared", name));
    const char* library = lua_tostring(state, lua_upvalueindex(2));
    void* address = library ? FindNativeFunction(library, name) : dlsym(RTLD_DEFAULT, name.c_str());
    if (!address)
        throw ArgumentError(Format("ffi: the program has no function '{0}'", name));

    Function& function = PushOwned<Function>(state) = {*signature, {}, address};
    std::vector<ffi_type*>& parameters = function.signature.parameters;
    ffi_prep_cif(&function.call, FFI_DEFAULT_ABI, parameters.size(), function.signature.result, parameters.data());
    lua_pushcclosure(state, Entry<CallFunction>, 1);
    lua_pushvalue(state, -1);
    lua_setfield(state, 1, name.c_str());
    return 1;
}

/// Replaces the declarations and the library's name on top of the stack with the library.
void MakeLibrary(lua_State* state) {
    lua_pushcclosure(state, Entry<BindFunction>, 2);
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_rotate(state, -3, -1);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
}

int DeclareAll(lua_State* state) {
    for (const std::string& declaration : Split(CheckText(state, 1), ';'))
        if (!Trim(declaration).empty())
            Declare(Owned<Declarations>(state), Trim(declaration));
    return 0;
}

int Load(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    PushText(state, CheckText(state, 1));
    MakeLibrary(state);
    return 1;
}

int ToText(lua_State* state) {
    luaL_argexpected(state, lua_islightuserdata(state, 1) && lua_touserdata(state, 1), 1, "pointer");
    const auto* text = static_cast<const char*>(lua_touserdata(state, 1));
    PushText(state, {text, lua_isnoneornil(state, 2) ? std::strlen(text) : Get<uint32_t>(state, 2)});
    return 1;
}

} // namespace

int OpenFfi(lua_State* state) {
    static constexpr luaL_Reg functions[] = {
        {"cdef", Entry<DeclareAll>}, {"load", Entry<Load>}, {"string", Entry<ToText>}, {}};
    luaL_newlibtable(state, functions);
    PushOwned<Declarations>(state);

    lua_pushvalue(state, -1);
    lua_pushnil(state);
    MakeLibrary(state);
    lua_setfield(state, -3, "C");

    luaL_setfuncs(state, functions, 1);
    return 1;
}

} // namespace Vesk::Lua

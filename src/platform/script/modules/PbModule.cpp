#include "platform/io/Binary.h"
#include "platform/object/Format.h"
#include "platform/script/modules/LuaModules.h"
#include "platform/script/modules/Userdata.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

namespace Vesk::Lua {
namespace {

namespace pb = google::protobuf;
using pb::FieldDescriptor;

constexpr int maxDepth = 100;

/// The types that one VM has loaded.
struct Schemas {
    pb::DescriptorPool pool;
    pb::DynamicMessageFactory factory{&pool};

    std::unique_ptr<pb::Message> NewMessage(std::string_view name) {
        const pb::Descriptor* type = pool.FindMessageTypeByName(WithoutDot(name));
        if (!type)
            throw ArgumentError(Format("pb: unknown message type '{0}'", name));
        return std::unique_ptr<pb::Message>(factory.GetPrototype(type)->New());
    }

    static std::string WithoutDot(std::string_view name) { return std::string(name.substr(name.starts_with('.'))); }
};

struct FirstError : pb::DescriptorPool::ErrorCollector {
    void AddError(const std::string& file, const std::string&, const pb::Message*, ErrorLocation,
                  const std::string& message) override {
        if (text.empty())
            text = Format("pb: {0}: {1}", file, message);
    }

    std::string text;
};

/// Pushes table[key], for the two arguments.
int ReadField(lua_State* state) {
    lua_gettable(state, 1);
    return 1;
}

/// Copies a table into a message. Keys that name no field are left out.
class Encoder {
public:
    explicit Encoder(lua_State* state) : _state(state) {}

    /// From the table on top of the stack.
    void Fill(pb::Message& message, int depth) {
        if (depth > maxDepth)
            throw ArgumentError("pb: the table is nested too deeply, or holds itself");
        luaL_checkstack(_state, 8, nullptr);
        const pb::Descriptor& type = *message.GetDescriptor();
        for (int index = 0; index < type.field_count(); ++index) {
            const FieldDescriptor* field = type.field(index);
            if (PushField(field->name()) != LUA_TNIL)
                FillField(message, field, depth);
            lua_pop(_state, 1);
        }
    }

private:
    /// Pushes the field of the table on top as Lua reads it, so that a class's default counts; a class that raises on
    /// reading a field that its instance lacks, as a strict one does, only says that the field is not set.
    int PushField(const std::string& name) {
        Push(_state, name);
        if (const int type = lua_rawget(_state, -2); type != LUA_TNIL || !luaL_getmetafield(_state, -2, "__index"))
            return type;
        lua_pop(_state, 2);
        lua_pushcfunction(_state, ReadField);
        lua_pushvalue(_state, -2);
        Push(_state, name);
        if (const int status = lua_pcall(_state, 2, 1, 0); status != LUA_OK) {
            if (status != LUA_ERRRUN)
                lua_error(_state);
            lua_pop(_state, 1);
            lua_pushnil(_state);
        }
        return lua_type(_state, -1);
    }

    void FillField(pb::Message& message, const FieldDescriptor* field, int depth) {
        if (!field->is_repeated())
            return Store(message, field, depth);
        Expect(lua_istable(_state, -1), field);
        if (field->is_map())
            return FillMap(message, field, depth);
        for (lua_Integer index = 1, count = luaL_len(_state, -1); index <= count; ++index) {
            lua_geti(_state, -1, index);
            Store(message, field, depth);
            lua_pop(_state, 1);
        }
    }

    void FillMap(pb::Message& message, const FieldDescriptor* field, int depth) {
        for (lua_pushnil(_state); lua_next(_state, -2);) {
            pb::Message& entry = *message.GetReflection()->AddMessage(&message, field);
            Store(entry, field->message_type()->map_value(), depth);
            lua_pop(_state, 1);
            Store(entry, field->message_type()->map_key(), depth);
        }
    }

    /// Sets the field to the value on top of the stack, or appends that to it.
    void Store(pb::Message& message, const FieldDescriptor* field, int depth) {
        using R = pb::Reflection;
        const R& reflection = *message.GetReflection();
        const auto store = [&](auto set, auto add, auto value) {
            (reflection.*(field->is_repeated() ? add : set))(&message, field, std::move(value));
        };
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return store(&R::SetInt32, &R::AddInt32, Value<int32_t>(field));
        case FieldDescriptor::CPPTYPE_UINT32:
            return store(&R::SetUInt32, &R::AddUInt32, Value<uint32_t>(field));
        case FieldDescriptor::CPPTYPE_INT64:
            return store(&R::SetInt64, &R::AddInt64, Value<int64_t>(field));
        case FieldDescriptor::CPPTYPE_UINT64:
            return store(&R::SetUInt64, &R::AddUInt64, static_cast<uint64_t>(Value<int64_t>(field)));
        case FieldDescriptor::CPPTYPE_FLOAT:
            return store(&R::SetFloat, &R::AddFloat, Value<float>(field));
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return store(&R::SetDouble, &R::AddDouble, Value<double>(field));
        case FieldDescriptor::CPPTYPE_BOOL:
            return store(&R::SetBool, &R::AddBool, Value<bool>(field));
        case FieldDescriptor::CPPTYPE_STRING:
            return store(&R::SetString, &R::AddString, Text(field));
        case FieldDescriptor::CPPTYPE_ENUM:
            return store(&R::SetEnumValue, &R::AddEnumValue, Enumerator(field));
        case FieldDescriptor::CPPTYPE_MESSAGE:
            Expect(lua_istable(_state, -1), field);
            return Fill(field->is_repeated() ? *reflection.AddMessage(&message, field)
                                             : *reflection.MutableMessage(&message, field),
                        depth + 1);
        }
    }

    template <class T>
    T Value(const FieldDescriptor* field) {
        T value{};
        Expect(TryRead(_state, lua_gettop(_state), TypeOf<T>(), &value), field);
        return value;
    }

    /// A reader of a proto3 schema refuses a text field that is no valid UTF-8, so the writer refuses it as well.
    std::string Text(const FieldDescriptor* field) {
        std::string text = Value<std::string>(field);
        if (field->type() == FieldDescriptor::TYPE_STRING &&
            field->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 &&
            !pb::internal::IsStructurallyValidUTF8(text))
            throw ArgumentError(
                Format("pb: the text for the field {0} is no valid UTF-8 (a bytes field takes any bytes)",
                       field->full_name()));
        return text;
    }

    int Enumerator(const FieldDescriptor* field) {
        if (lua_type(_state, -1) != LUA_TSTRING)
            return Value<int32_t>(field);
        // By the whole name: a name with a zero byte in it is no enumerator.
        const pb::EnumValueDescriptor* value = field->enum_type()->FindValueByName(std::string(CheckText(_state, -1)));
        Expect(value, field);
        return value->number();
    }

    void Expect(bool fits, const FieldDescriptor* field) {
        if (!fits)
            throw ArgumentError(Format("pb: this {0} does not fit the field {1} ({2})",
                                       DescribeValue(_state, lua_gettop(_state)), field->full_name(),
                                       field->type_name()));
    }

    lua_State* _state;
};

void PushMessage(lua_State* state, const pb::Message& message);

void PushEnumerator(lua_State* state, const pb::EnumDescriptor& type, int number) {
    if (const pb::EnumValueDescriptor* value = type.FindValueByNumber(number))
        PushText(state, value->name());
    else
        lua_pushinteger(state, number);
}

/// `index` counts only for a repeated field.
void PushValue(lua_State* state, const pb::Message& message, const FieldDescriptor* field, int index = 0) {
    using R = pb::Reflection;
    const R& reflection = *message.GetReflection();
    const auto load = [&](auto get, auto getRepeated) {
        return field->is_repeated() ? (reflection.*getRepeated)(message, field, index)
                                    : (reflection.*get)(message, field);
    };
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        return lua_pushinteger(state, load(&R::GetInt32, &R::GetRepeatedInt32));
    case FieldDescriptor::CPPTYPE_UINT32:
        return lua_pushinteger(state, load(&R::GetUInt32, &R::GetRepeatedUInt32));
    case FieldDescriptor::CPPTYPE_INT64:
        return lua_pushinteger(state, load(&R::GetInt64, &R::GetRepeatedInt64));
    case FieldDescriptor::CPPTYPE_UINT64:
        return lua_pushinteger(state, static_cast<lua_Integer>(load(&R::GetUInt64, &R::GetRepeatedUInt64)));
    case FieldDescriptor::CPPTYPE_FLOAT:
        return lua_pushnumber(state, load(&R::GetFloat, &R::GetRepeatedFloat));
    case FieldDescriptor::CPPTYPE_DOUBLE:
        return lua_pushnumber(state, load(&R::GetDouble, &R::GetRepeatedDouble));
    case FieldDescriptor::CPPTYPE_BOOL:
        return lua_pushboolean(state, load(&R::GetBool, &R::GetRepeatedBool));
    case FieldDescriptor::CPPTYPE_STRING:
        return PushText(state, load(&R::GetString, &R::GetRepeatedString));
    case FieldDescriptor::CPPTYPE_ENUM:
        return PushEnumerator(state, *field->enum_type(), load(&R::GetEnumValue, &R::GetRepeatedEnumValue));
    case FieldDescriptor::CPPTYPE_MESSAGE:
        return PushMessage(state, field->is_repeated() ? reflection.GetRepeatedMessage(message, field, index)
                                                       : reflection.GetMessage(message, field));
    }
}

void PushRepeated(lua_State* state, const pb::Message& message, const FieldDescriptor* field) {
    const int count = message.GetReflection()->FieldSize(message, field);
    lua_createtable(state, field->is_map() ? 0 : count, field->is_map() ? count : 0);
    for (int index = 0; index < count; ++index) {
        if (field->is_map()) {
            const pb::Message& entry = message.GetReflection()->GetRepeatedMessage(message, field, index);
            PushValue(state, entry, field->message_type()->map_key());
            PushValue(state, entry, field->message_type()->map_value());
            lua_rawset(state, -3);
        } else {
            PushValue(state, message, field, index);
            lua_rawseti(state, -2, index + 1);
        }
    }
}

/// The parser has bounded the depth already.
void PushMessage(lua_State* state, const pb::Message& message) {
    luaL_checkstack(state, 8, nullptr);
    const pb::Descriptor& type = *message.GetDescriptor();
    lua_createtable(state, 0, type.field_count());
    for (int index = 0; index < type.field_count(); ++index) {
        const FieldDescriptor* field = type.field(index);
        if (field->is_repeated())
            PushRepeated(state, message, field);
        else if (!field->has_presence() || field->has_default_value() ||
                 message.GetReflection()->HasField(message, field))
            PushValue(state, message, field);
        else
            continue;
        lua_setfield(state, -2, field->name().c_str());
    }
}

void RequireComplete(const pb::Message& message) {
    if (!message.IsInitialized())
        throw DataError(Format("pb: {0} lacks {1}", message.GetTypeName(), message.InitializationErrorString()));
}

void Parse(pb::Message& message, std::string_view bytes) {
    if (bytes.size() > INT_MAX || !message.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw DataError(Format("pb: the data is no valid {0}", message.GetTypeName()));
    RequireComplete(message);
}

int Load(lua_State* state) {
    pb::FileDescriptorSet files;
    Parse(files, CheckText(state, 1));
    for (const pb::FileDescriptorProto& file : files.file())
        if (FirstError error; !Owned<Schemas>(state).pool.BuildFileCollectingErrors(file, &error))
            throw DataError(error.text);
    lua_pushboolean(state, true);
    return 1;
}

int Encode(lua_State* state) {
    const std::unique_ptr<pb::Message> message = Owned<Schemas>(state).NewMessage(CheckText(state, 1));
    luaL_checktype(state, 2, LUA_TTABLE);
    lua_settop(state, 2);
    Encoder(state).Fill(*message, 0);
    RequireComplete(*message);

    std::string bytes;
    {
        // Sorts the maps, so that equal tables give equal bytes.
        pb::io::StringOutputStream sink(&bytes);
        pb::io::CodedOutputStream output(&sink);
        output.SetSerializationDeterministic(true);
        if (!message->SerializePartialToCodedStream(&output))
            throw ArgumentError("pb: the message is too large");
    }
    PushText(state, bytes);
    return 1;
}

int Decode(lua_State* state) {
    const std::unique_ptr<pb::Message> message = Owned<Schemas>(state).NewMessage(CheckText(state, 1));
    Parse(*message, CheckText(state, 2));
    PushMessage(state, *message);
    return 1;
}

int Enum(lua_State* state) {
    const std::string name = Schemas::WithoutDot(CheckText(state, 1));
    const pb::EnumDescriptor* type = Owned<Schemas>(state).pool.FindEnumTypeByName(name);
    if (!type)
        throw ArgumentError(Format("pb: unknown enumeration '{0}'", name));

    const bool isName = lua_type(state, 2) == LUA_TSTRING;
    const pb::EnumValueDescriptor* value = isName ? type->FindValueByName(std::string(CheckText(state, 2)))
                                                  : type->FindValueByNumber(Get<int32_t>(state, 2));
    if (!value)
        lua_pushnil(state);
    else if (isName)
        lua_pushinteger(state, value->number());
    else
        PushText(state, value->name());
    return 1;
}

} // namespace

int OpenPb(lua_State* state) {
    static constexpr luaL_Reg functions[] = {
        {"load", Entry<Load>}, {"encode", Entry<Encode>}, {"decode", Entry<Decode>}, {"enum", Entry<Enum>}, {}};
    luaL_newlibtable(state, functions);
    PushOwned<Schemas>(state);
    luaL_setfuncs(state, functions, 1);
    return 1;
}

} // namespace Vesk::Lua

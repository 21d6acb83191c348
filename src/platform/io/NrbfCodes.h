#pragma once

#include <cstdint>
#include <string_view>

// The numbers and names of the format, for its reader and its writer.

namespace Vesk::Nrbf {

enum class RecordType : uint8_t {
    Header = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    String = 6,
    Array = 7,
    TypedPrimitive = 8,
    Reference = 9,
    Null = 10,
    End = 11,
    Library = 12,
    FewNulls = 13,
    ManyNulls = 14,
    PrimitiveArray = 15,
    ObjectArray = 16,
    StringArray = 17,
};

enum class BinaryType : uint8_t {
    Primitive,
    String,
    Object,
    SystemClass,
    Class,
    ObjectArray,
    StringArray,
    PrimitiveArray
};

enum class Primitive : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

constexpr std::string_view ListClass = "System.Collections.Generic.List`1";
constexpr std::string_view DictionaryClass = "System.Collections.Generic.Dictionary`2";
constexpr std::string_view PairClass = "System.Collections.Generic.KeyValuePair`2";
constexpr std::string_view ComparerClass = "System.Collections.Generic.GenericEqualityComparer`1";

/// A number or boolean at the root is boxed in a class of this name, with the one member "m_value".
constexpr std::pair<Primitive, std::string_view> BoxClasses[] = {
    {Primitive::Boolean, "System.Boolean"}, {Primitive::Byte, "System.Byte"},     {Primitive::Double, "System.Double"},
    {Primitive::Int16, "System.Int16"},     {Primitive::Int32, "System.Int32"},   {Primitive::Int64, "System.Int64"},
    {Primitive::SByte, "System.SByte"},     {Primitive::Single, "System.Single"}, {Primitive::UInt16, "System.UInt16"},
    {Primitive::UInt32, "System.UInt32"},   {Primitive::UInt64, "System.UInt64"}};

constexpr int MaxDepth = 64;

} // namespace Vesk::Nrbf

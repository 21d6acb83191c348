#pragma once

#include "platform/object/Any.h"

namespace Vesk {

/// Stores plain data in the MS-NRBF format: booleans, numbers, texts, and lists and tables of these. Scripts give and
/// get Lua tables. Every failure is logged and gives none.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") SerializerUtils {
public:
    /// The shape of the variant, dependency and atlas lists.
    using TextLists = OrderedMap<std::string, std::vector<std::string>>;

    /// Gives what `Nrbf::Read` does.
    static Any BinaryDerialize(ByteView bytes);
    /// Takes what `Nrbf::Write` does, a Lua table or TextLists.
    static std::optional<Bytes> BinarySerialize(const Any& object);

    static void SaveFile(const Any& object, const std::string& path);
    static void SaveFileWithoutLock(const Any& object, const std::string& path) { SaveFile(object, path); }
    /// A missing file is no failure.
    static Any LoadFile(const std::string& path);

    /// Nothing when what was read has another shape.
    NO_SCRIPT static std::optional<TextLists> ToTextLists(const Any& object);
};

/// Finds the program's own class for a name in a stream. Reading never builds one, since streams are downloaded.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") UBinder {
public:
    static TypeRef BindToType(std::string_view libraryName, std::string_view typeName) { return Type::Find(typeName); }
};

} // namespace Vesk

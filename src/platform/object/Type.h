#pragma once

#include "platform/object/Object.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vesk {

class Any;
class Foreign;

/// How a type's values are stored, and so how they cross to scripts and load from content.
enum class TypeKind : uint8_t {
    Bool,
    Integer,
    Float,
    Enum,
    Text,
    TextView,
    Bytes,
    ByteView,
    Optional,  ///< A sequence of at most one `element`.
    Sequence,  ///< Of `element`.
    Map,       ///< From `key` to `element`.
    Reference, ///< A Ref to the class or interface `element`.
    Delegate,  ///< Takes `parameters` and gives `element`, if that is set.
    Multicast, ///< Of the delegate type `element`.
    Any,
    Rest,      ///< The remaining arguments of a call.
    Value,     ///< A registered class that is copied.
    Class,     ///< A registered class that derives from Object. A shared list has its sequence in `element`.
    Interface, ///< A registered abstract class that objects and Lua tables implement.
    Static,    ///< A registered class without instances.
};

/// Where a look-up by name searches. The namespace decides: "Stage.UI" is the engine's UI and "Stage" its core.
enum class CodeModule { Game, EngineUI, EngineCore };

/// Calls a member. `self` is an `Object*` or a value's address; `result` is a constructed value to be overwritten.
using Thunk = void (*)(void* self, void* const* args, void* result);

struct Parameter {
    enum class Mode : uint8_t { In, Out, InOut };

    const Type* type;
    Mode mode = Mode::In;
};

/// One overload with a fixed number of parameters: default arguments give one Method for each count.
struct Method {
    enum class Role : uint8_t { Instance, Static, Constructor, Operator };

    std::string_view name;
    Role role;
    /// Private methods are registered only as receivers of messages.
    bool isPublic;
    const Type* owner;
    const Type* result;
    std::vector<Parameter> parameters;
    Thunk call;

    /// Throws ArgumentError when the receiver or the arguments do not fit. Out parameters take no argument.
    Any Invoke(const Any& receiver, std::span<const Any> arguments) const;
};

/// A data member, which has an `address`, or a property, which has `get` and perhaps `set`.
struct Field {
    std::string_view name;
    const Type* owner;
    const Type* type;
    bool isStatic = false;
    bool isPublic = true;
    /// Content fills it and instantiation copies it.
    bool isStored = false;
    void* (*address)(void* self) = nullptr;
    Thunk get = nullptr;
    Thunk set = nullptr;

    /// These throw ArgumentError when the receiver or the value does not fit.
    Any GetValue(const Any& receiver) const;
    void SetValue(const Any& receiver, const Any& value) const;
};

struct Enumerator {
    std::string_view name;
    int64_t value;
};

struct SequenceOperations {
    size_t (*size)(const void* sequence);
    void* (*at)(void* sequence, size_t index);
    /// Null when the length is fixed.
    void (*resize)(void* sequence, size_t size);
};

struct MapOperations {
    using Visitor = std::function<void(const void* key, const void* value)>;

    size_t (*size)(const void* map);
    void* (*find)(void* map, const void* key);
    void* (*findOrAdd)(void* map, const void* key);
    void (*erase)(void* map, const void* key);
    void (*forEach)(const void* map, const Visitor& visit);
};

/// Describes a C++ type to code that does not know it: scripts, content, instantiation and look-ups by name.
/// `TypeOf<T>()` gives the one description of `T`. The registry is written only while code is being loaded.
class Type final : public Object {
public:
    Type(TypeKind kind, std::string fullName);

    /// By full name, or by short name where only one class has it; null otherwise.
    static const Type* Find(std::string_view name);
    /// By full name within one module.
    static const Type* Find(CodeModule module, std::string_view fullName);
    static const Type* Find(const std::type_info& type);
    /// Every registered class and enumeration, in the order of loading.
    static std::span<const Type* const> All();
    /// A later type of the same full name takes over that name.
    static void Register(const Type& type, const std::type_info& native);

    /// Whether this is `other`, derives from it or implements it.
    bool IsA(const Type& other) const;

    /// These search this class and then its bases, private members included, and give null when there is none.
    const Field* FindField(std::string_view name) const;
    const Method* FindMethod(std::string_view name) const;

    /// The fields and properties of this class and its bases: the bases' first, each in declaration order.
    std::vector<const Field*> AllFields() const;

    /// For Integer and Enum. A value that does not fit is not stored, and gives false.
    int64_t LoadInteger(const void* address) const;
    bool StoreInteger(void* address, int64_t value) const;
    double LoadFloat(const void* address) const;
    void StoreFloat(void* address, double value) const;

    const Type& GetType() const override;
    std::string ToString() const override { return fullName; }

    const TypeKind kind;
    const std::string fullName;
    /// The full name after its last dot.
    const std::string name;

    size_t size = 0;
    bool isSigned = false;
    void (*construct)(void* address) = nullptr;
    /// Null when there is nothing to do.
    void (*destroy)(void* address) = nullptr;
    void (*assign)(void* to, const void* from) = nullptr;
    /// Null when values cannot be compared.
    bool (*equals)(const void* a, const void* b) = nullptr;

    const Type* element = nullptr;
    const Type* key = nullptr;
    SequenceOperations sequence{};
    MapOperations map{};

    std::vector<Parameter> parameters;
    /// Calls the delegate or multicast list at `self`.
    Thunk call = nullptr;
    /// Makes the delegate at `address` call a script function.
    void (*adopt)(void* address, const Ref<Foreign>& function) = nullptr;

    const Type* base = nullptr;
    std::vector<const Type*> interfaces;
    std::vector<Field> fields;
    std::vector<Method> methods;
    std::vector<Enumerator> enumerators;
    /// Null when the class is abstract or has no public default constructor.
    Ref<Object> (*create)() = nullptr;
    /// The sequence inside a shared list.
    void* (*items)(Object& list) = nullptr;
    /// Whether an object implements this interface, also when its own class is not registered.
    bool (*isImplementedBy)(const Object& object) = nullptr;
    /// Makes an object that implements this interface by calling a script table.
    Ref<Object> (*implement)(const Ref<Foreign>& table) = nullptr;
    /// Drops the callbacks and the references to destroyed objects that this class's own fields hold.
    void (*breakCycles)(Object& object) = nullptr;
};

/// How bound code takes and gives a type. In Lua it is the class itself.
using TypeRef = Ref<const Type>;

/// Whether an object is of a class or implements an interface.
bool IsInstanceOf(const Object& object, const Type& type);

/// A value of a type that is known only at run time, which lives as long as this does.
class Temporary {
public:
    Temporary() = default;
    explicit Temporary(const Type& type) { Emplace(type); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (_type)
            Reset();
    }

    /// Default-constructs the value. Call it once.
    void* Emplace(const Type& type);
    void* address() const { return _address; }

private:
    void Reset();

    const Type* _type = nullptr;
    void* _address;
    alignas(8) std::byte _inline[48];
};

} // namespace Vesk

/*
 * Binds native methods and delegates to arguments that lie on the Lua stack. Where a name has
 * several overloads, each is scored against the stack first, and only the winner's arguments are
 * converted into an Arguments object, whose address array goes to the thunk. The return value is
 * pushed first and the out parameters after it. Counting relies on the top of the stack being the
 * last argument, so nothing may be pushed before the arguments are taken. A misfit ends in an
 * ArgumentError that lists what was expected and what was given.
 */
#include "platform/script/LuaCall.h"

#include "platform/object/Format.h"

namespace Vesk::Lua {
namespace {

/// The generator refuses longer parameter lists.
constexpr size_t MostParameters = 16;

/// The native values of one call. Numbers need no construction, and values are used where they lie in their boxes.
class Arguments {
public:
    // Leaves the union without a live Temporary. Slots are constructed one by one in Make, and
    // `_temporaryCount` tells the destructor how many there are, also when an exception ends the
    // call halfway.
    Arguments() {}
    ~Arguments() { std::destroy_n(_temporaries, _temporaryCount); }

    void* const* addresses() const { return _addresses; }

    void* Make(const Type& type) {
        // Relies on the order of TypeKind: a kind up to Enum must fit into eight bytes and accept
        // zero as its starting value.
        if (type.kind <= TypeKind::Enum)
            return &(_numbers[_numberCount++] = 0);
        return (new (&_temporaries[_temporaryCount++]) Temporary())->Emplace(type);
    }

    /// Takes the arguments from `index` on, and gives false unless exactly those fit.
    bool Take(lua_State* state, std::span<const Parameter> parameters, int index) {
        const int top = lua_gettop(state);
        void** address = _addresses;
        for (const auto [type, mode] : parameters) {
            // Rest swallows whatever is left, even nothing, so the count of arguments is not
            // checked after it.
            if (type->kind == TypeKind::Rest)
                return TryRead(state, index, *type, *address = Make(*type));
            if (mode == Parameter::Mode::Out) {
                *address++ = Make(*type);
                continue;
            }
            // A missing argument is refused here and not read as nil, which an Any would otherwise
            // accept. Out parameters use up no index: for In, Out, In from index 2 on, indices 2
            // and 3 are read and the top must be 3.
            if (index > top || !TakeOne(state, index++, *type, mode, *address++))
                return false;
        }
        return index == top + 1;
    }

private:
    bool TakeOne(lua_State* state, int index, const Type& type, Parameter::Mode mode, void*& address) {
        // A boxed value passed by In is used in place without a copy. In another mode the callee
        // works on a temporary, which CallOverloads pushes afterwards.
        if (type.kind != TypeKind::Value || mode != Parameter::Mode::In)
            return TryRead(state, index, type, address = Make(type));
        const Box* box = ToBox(state, index);
        address = box && box->type == &type ? box->address : nullptr;
        return address;
    }

    void* _addresses[MostParameters];
    // The extra slot, here and in `_temporaries`, is for the result that Finish makes after all
    // parameters have theirs.
    uint64_t _numbers[MostParameters + 1];
    size_t _numberCount = 0;
    union {
        Temporary _temporaries[MostParameters + 1];
    };
    size_t _temporaryCount = 0;
};

/// Among equal fits, the nearer base class wins.
constexpr int FitWeight = 64;

// Counts the base class steps from the boxed type to `base`: 0 for the same type or for a value
// without a box, 2 for a grandchild. The count has to stay below FitWeight, or it would outweigh a
// whole grade of fit.
int DistanceTo(lua_State* state, int index, const Type& base) {
    const Box* box = ToBox(state, index);
    int steps = 0;
    for (const Type* type = box ? box->type : nullptr; type && type != &base; type = type->base)
        ++steps;
    return steps;
}

/// Negative when the arguments do not fit.
int ScoreOf(lua_State* state, const Method& method, int index) {
    const int top = lua_gettop(state);
    if (method.role == Method::Role::Instance && (index > top || !ToReceiver(state, index++, *method.owner)))
        return -1;
    int score = method.role == Method::Role::Instance ? ExactFit * FitWeight : 0;
    for (const auto [type, mode] : method.parameters) {
        // Adds nothing to the score, so an overload that names the parameter beats one that takes
        // it as Rest.
        if (type->kind == TypeKind::Rest)
            return score;
        if (mode == Parameter::Mode::Out)
            continue;
        const Fit fit = index <= top ? FitOf(state, index++, *type) : NoFit;
        if (fit == NoFit)
            return -1;
        // `index` has already moved on, hence the - 1. A close fit two classes away scores 3 * 64
        // - 2 = 190, and one class away 191.
        score +=
            fit * FitWeight - (type->kind == TypeKind::Reference ? DistanceTo(state, index - 1, *type->element) : 0);
    }
    return index == top + 1 ? score : -1;
}

std::string DescribeParameters(std::span<const Parameter> parameters, const Type* receiver = nullptr) {
    std::string text = receiver ? receiver->name : "";
    for (const auto [type, mode] : parameters)
        if (mode != Parameter::Mode::Out)
            text += (text.empty() ? "" : ", ") + DescribeType(*type);
    return '(' + text + ')';
}

[[noreturn]] void RefuseArguments(lua_State* state, std::string_view callee, std::string_view expected, int first) {
    std::string given;
    for (int index = first; index <= lua_gettop(state); ++index)
        given += (given.empty() ? "" : ", ") + DescribeValue(state, index);
    throw ArgumentError(Format("{0} takes {1}, not ({2})", callee, expected, given));
}

// `overloads` must not be empty, as its first method names the callee.
[[noreturn]] void RefuseArguments(lua_State* state, const Overloads& overloads, int first) {
    std::string expected;
    for (const Method* method : overloads) {
        const Type* receiver = method->role == Method::Role::Instance ? method->owner : nullptr;
        expected += (expected.empty() ? "" : " or ") + DescribeParameters(method->parameters, receiver);
    }
    RefuseArguments(state, Format("{0}.{1}", overloads.front()->owner->name, overloads.front()->name), expected, first);
}

int Finish(lua_State* state, Thunk call, void* self, Arguments& arguments, const Type* resultType) {
    if (!resultType) {
        call(self, arguments.addresses(), nullptr);
    } else if (resultType->kind == TypeKind::Value) {
        // The new box is pushed before the call, and the thunk writes its result straight into it.
        call(self, arguments.addresses(), PushNewValue(state, *resultType));
    } else {
        void* result = arguments.Make(*resultType);
        call(self, arguments.addresses(), result);
        Push(state, *resultType, result);
    }
    return resultType ? 1 : 0;
}

} // namespace

const Method* Choose(lua_State* state, const Overloads& overloads, int first) {
    const Method* best = nullptr;
    int bestScore = -1;
    for (const Method* method : overloads) {
        // Only a higher score replaces the best, so on a tie the earlier method wins, which is the
        // one of the more derived class. Starting from -1 lets a score of 0 win but never a
        // misfit.
        if (const int score = ScoreOf(state, *method, first); score > bestScore) {
            best = method;
            bestScore = score;
        }
    }
    return best;
}

int CallOverloads(lua_State* state, const Overloads& overloads, int first) {
    // A lone overload is not scored, as Take makes the same checks while it converts.
    const Method* method = overloads.size() == 1 ? overloads.front() : Choose(state, overloads, first);
    if (!method)
        RefuseArguments(state, overloads, first);

    const bool hasReceiver = method->role == Method::Role::Instance;
    void* self = hasReceiver ? ToReceiver(state, first, *method->owner) : nullptr;
    Arguments arguments;
    if ((hasReceiver && !self) || !arguments.Take(state, method->parameters, first + hasReceiver))
        RefuseArguments(state, overloads, first);

    int resultCount = Finish(state, method->call, self, arguments, method->result);
    for (size_t i = 0; i < method->parameters.size(); ++i) {
        if (method->parameters[i].mode != Parameter::Mode::In) {
            luaL_checkstack(state, LUA_MINSTACK, nullptr);
            Push(state, *method->parameters[i].type, arguments.addresses()[i]);
            ++resultCount;
        }
    }
    return resultCount;
}

int CallCallback(lua_State* state, const Type& type, void* callback) {
    Arguments arguments;
    // The length has to be checked before Take, which fills its fixed arrays without looking at
    // their bounds.
    if (type.parameters.size() > MostParameters || !arguments.Take(state, type.parameters, 2))
        RefuseArguments(state, "The callback", DescribeParameters(type.parameters), 2);
    // Only for a delegate is `element` the result type. For a multicast list it is the type of the
    // entries, so such a call returns nothing.
    return Finish(state, type.call, callback, arguments, type.kind == TypeKind::Delegate ? type.element : nullptr);
}

void* ToReceiver(lua_State* state, int index, const Type& owner) {
    const Box* box = ToBox(state, index);
    return box && (box->type == &owner || box->type->IsA(owner)) ? box->address : nullptr;
}

} // namespace Vesk::Lua

#pragma once

#include "platform/script/LuaValue.h"

#include <unordered_map>

struct lua_State;

namespace Vesk {

/// An error raised in Lua, with its traceback.
class LuaError : public Error {
public:
    using Error::Error;
};

/// A Lua state with the standard libraries and the module "native", which holds every registered class. It and all
/// values taken from it belong to the main thread.
class LuaVm final : public Object {
public:
    /// Gives the source of a module, or nothing when it does not know the name.
    using Loader = Delegate<std::optional<Bytes>(const std::string& moduleName)>;
    using ModuleOpener = int (*)(lua_State* state);
    /// Lua's allocator: frees `block` when `newSize` is 0, and otherwise gives a block of `newSize` bytes, or null.
    using Allocate = void* (*)(void* data, void* block, size_t oldSize, size_t newSize);

    /// Where the states made from now on get their memory; Lua's own allocator when `allocate` is null. A test replaces
    /// it to refuse memory.
    static void UseAllocator(Allocate allocate, void* data);

    /// Throws LuaError when the state cannot be made.
    LuaVm();
    ~LuaVm() override;

    /// Closes the state as soon as no call into it is running. From now on its callbacks do nothing, and every other
    /// use throws. Scripts and native objects hold one another, so a VM that is never disposed is never freed.
    void Dispose();
    bool IsDisposed() const { return _isDisposed; }
    /// True from the moment the state begins to close. Its scripts' finalizers still run then, but what they make is
    /// freed without running its own.
    bool IsClosing() const { return _isDisposed && !_state; }

    /// Runs a chunk and gives its results. Throws LuaError.
    std::vector<Any> DoString(std::string_view code, const std::string& chunkName = "chunk");
    /// Compiles a chunk without running it, in a state of its own, so any thread may call it. Throws LuaError
    /// "NAME:LINE: reason" when it does not compile.
    static void CheckSyntax(std::string_view code, const std::string& name);

    Ref<LuaTable> Globals();
    Ref<LuaTable> NewTable();

    /// `require` asks the loaders in their order, after the built-in modules and before it searches for files.
    void AddLoader(Loader loader);
    /// Makes a native module available to `require`.
    void AddModule(const std::string& name, ModuleOpener open);

    /// Bytes that the state holds, 0 once closed.
    int64_t memoryInUse() const;
    /// The same over every state that is open.
    static int64_t totalMemoryInUse();

    /// Housekeeping: one step of the collector.
    void Tick();
    void CollectGarbage();

    /// For the platform's own Lua code: runs `body` on an empty stack, and turns a Lua error into LuaError.
    void Protected(const std::function<void(lua_State*)>& body);

    static LuaVm& Of(lua_State* state);

private:
    friend class LuaValue;

    static int SearchLoaders(lua_State* state);
    /// The state's warnings, an error in a finalizer among them, go to the engine's log.
    static void Warn(void* vm, const char* piece, int isContinued);
    /// Opens the libraries and makes the built-in modules available.
    void Prepare();
    void CloseIfIdle();

    lua_State* _state = nullptr;
    std::vector<Loader> _loaders;
    /// The values that native code holds, by their address in Lua.
    std::unordered_map<const void*, LuaValue*> _held;
    int _callDepth = 0;
    bool _isDisposed = false;
    /// The pieces of the warning being given, whether more are to come, and whether the scripts left the warnings on.
    std::string _warning;
    bool _isWarningContinued = false;
    bool _isWarning = true;
};

} // namespace Vesk

#include "platform/script/LuaVm.h"

#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/script/LuaStack.h"
#include "platform/script/NativeModule.h"
#include "platform/tasks/Workers.h"

namespace Vesk {
namespace {

using Body = std::function<void(lua_State*)>;

int RunBody(lua_State* state) {
    const Body& body = *static_cast<const Body*>(lua_touserdata(state, 1));
    lua_pop(state, 1);
    body(state);
    return 0;
}

int AddTraceback(lua_State* state) {
    const char* message = luaL_tolstring(state, 1, nullptr);
    // An error that has crossed native code on its way out has the fuller traceback already.
    if (!std::strstr(message, "\nstack traceback:"))
        luaL_traceback(state, state, message, 1);
    return 1;
}

/// Scripts are text. Lua trusts a precompiled chunk blindly, and a damaged one crashes the VM that runs it.
constexpr const char* TextOnly = "t";

/// Lua's own refusal does not say which chunk it was.
void RefusePrecompiled(std::string_view code, std::string_view name) {
    if (code.starts_with(LUA_SIGNATURE))
        throw LuaError(Format("{0}: a precompiled chunk, where only script text is loaded",
                              name.substr(name.starts_with('@') || name.starts_with('='))));
}

void LoadChunk(lua_State* state, std::string_view code, const std::string& name) {
    code = WithoutByteOrderMark(code);
    RefusePrecompiled(code, name);
    if (luaL_loadbufferx(state, code.data(), code.size(), name.c_str(), TextOnly) != LUA_OK)
        lua_error(state);
}

/// The base library's `load` (mode third) or `loadfile` (mode second), called with the mode a script asked for
/// replaced by text: scripts load data they were sent, and a damaged chunk among it would crash the VM.
template <int ModeIndex>
int LoadAsText(lua_State* state) {
    const int given = std::max(lua_gettop(state), ModeIndex);
    lua_settop(state, given);
    lua_pushliteral(state, "t");
    lua_replace(state, ModeIndex);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, given, LUA_MULTRET);
    return lua_gettop(state);
}

int DoFileResults(lua_State* state, int, lua_KContext) {
    return lua_gettop(state) - 1;
}

/// The base library's `dofile` on the same terms, which lets the file's code yield as that one does.
int DoFileAsText(lua_State* state) {
    const char* path = luaL_optstring(state, 1, nullptr);
    lua_settop(state, 1);
    if (luaL_loadfilex(state, path, "t") != LUA_OK)
        return lua_error(state);
    lua_callk(state, 0, LUA_MULTRET, 0, DoFileResults);
    return DoFileResults(state, 0, 0);
}

/// Runs the module opener held in upvalue 1. An opener is native code, and a C++ exception that it let reach the
/// runtime unconverted would fail `require` with whatever value lay on the stack, and leave a coroutine that it
/// failed in neither dead nor resumable.
int OpenModule(lua_State* state) {
    return (*static_cast<const LuaVm::ModuleOpener*>(lua_touserdata(state, lua_upvalueindex(1))))(state);
}

void Wrap(lua_State* state, const char* name, lua_CFunction wrapper) {
    lua_getglobal(state, name);
    lua_pushcclosure(state, wrapper, 1);
    lua_setglobal(state, name);
}

/// The states that are open, for the memory figures.
std::vector<const LuaVm*> openVms;

std::pair<LuaVm::Allocate, void*> allocator;

lua_State* NewState() {
    return allocator.first ? lua_newstate(allocator.first, allocator.second) : luaL_newstate();
}

} // namespace

void LuaVm::UseAllocator(Allocate allocate, void* data) {
    allocator = {allocate, data};
}

LuaVm::LuaVm() : _state(NewState()) {
    // Out of memory, the state may not be made, or its libraries not opened: no destructor runs after a constructor
    // that throws, so the state closes here, and is counted among the open ones only once it is whole.
    if (!_state)
        throw LuaError("not enough memory");
    *static_cast<LuaVm**>(lua_getextraspace(_state)) = this;
    lua_setwarnf(_state, Warn, this);
    try {
        Prepare();
    } catch (...) {
        lua_close(std::exchange(_state, nullptr));
        throw;
    }
    openVms.push_back(this);
}

void LuaVm::Prepare() {
    Protected([](lua_State* state) {
        luaL_openlibs(state);
        Lua::PrepareState(state);
        Wrap(state, "load", LoadAsText<3>);
        Wrap(state, "loadfile", LoadAsText<2>);
        lua_pushcfunction(state, DoFileAsText);
        lua_setglobal(state, "dofile");

        lua_getglobal(state, "table");
        lua_getfield(state, -1, "insert");
        lua_getglobal(state, "package");
        lua_getfield(state, -1, "searchers");
        lua_remove(state, -2);
        lua_pushinteger(state, 2);
        lua_pushcfunction(state, Lua::Entry<SearchLoaders>);
        lua_call(state, 3, 0);
    });
    AddModule("native", Lua::OpenNativeModule);
}

LuaVm::~LuaVm() {
    Dispose();
}

void LuaVm::Dispose() {
    _isDisposed = true;
    CloseIfIdle();
}

std::vector<Any> LuaVm::DoString(std::string_view code, const std::string& chunkName) {
    std::vector<Any> results;
    Protected([&](lua_State* state) {
        LoadChunk(state, code, chunkName);
        lua_call(state, 0, LUA_MULTRET);
        luaL_checkstack(state, LUA_MINSTACK, nullptr);
        for (int index = 1; index <= lua_gettop(state); ++index)
            results.push_back(Lua::Get<Any>(state, index));
    });
    return results;
}

void LuaVm::CheckSyntax(std::string_view code, const std::string& name) {
    const std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), lua_close);
    if (!state)
        throw LuaError("not enough memory");
    code = WithoutByteOrderMark(code);
    RefusePrecompiled(code, name);
    // A chunk name that starts with "=" stands in messages as it is, but cut to a few dozen bytes; so a short one
    // stands in for the whole name, which then takes its place.
    if (luaL_loadbufferx(state.get(), code.data(), code.size(), "=?", TextOnly) != LUA_OK) {
        const std::string_view message = lua_tostring(state.get(), -1);
        throw LuaError(message.starts_with('?') ? name + std::string(message.substr(1)) : std::string(message));
    }
}

Ref<LuaTable> LuaVm::Globals() {
    Ref<LuaTable> globals;
    Protected([&](lua_State* state) {
        lua_pushglobaltable(state);
        globals = Lua::Get<Ref<LuaTable>>(state, 1);
    });
    return globals;
}

Ref<LuaTable> LuaVm::NewTable() {
    return DoString("return {}").front().Get<Ref<LuaTable>>();
}

void LuaVm::AddLoader(Loader loader) {
    _loaders.push_back(std::move(loader));
}

void LuaVm::AddModule(const std::string& name, ModuleOpener open) {
    Protected([&](lua_State* state) {
        luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
        *static_cast<ModuleOpener*>(lua_newuserdatauv(state, sizeof open, 0)) = open;
        lua_pushcclosure(state, Lua::Entry<OpenModule>, 1);
        lua_setfield(state, -2, name.c_str());
    });
}

void LuaVm::Tick() {
    Protected([](lua_State* state) { lua_gc(state, LUA_GCSTEP, 0); });
}

void LuaVm::CollectGarbage() {
    Protected([](lua_State* state) { lua_gc(state, LUA_GCCOLLECT); });
}

void LuaVm::Protected(const Body& body) {
    if (!IsMainThread())
        throw LuaError("Lua was called from a worker thread");
    if (_isDisposed)
        throw LuaError("The Lua VM has been disposed");
    if (!lua_checkstack(_state, 3))
        throw LuaError("stack overflow");

    // Always on the main thread of the state: the coroutine that a callback came from may be long gone.
    const Ref self(this);
    const int top = lua_gettop(_state);
    lua_pushcfunction(_state, AddTraceback);
    lua_pushcfunction(_state, Lua::Entry<RunBody>);
    lua_pushlightuserdata(_state, const_cast<Body*>(&body));
    ++_callDepth;
    const bool failed = lua_pcall(_state, 1, 0, top + 1) != LUA_OK;
    --_callDepth;

    const std::string message = failed && lua_type(_state, -1) == LUA_TSTRING ? lua_tostring(_state, -1) : "";
    lua_settop(_state, top);
    CloseIfIdle();
    if (failed)
        throw LuaError(message);
}

LuaVm& LuaVm::Of(lua_State* state) {
    return **static_cast<LuaVm**>(lua_getextraspace(state));
}

int LuaVm::SearchLoaders(lua_State* state) {
    const std::string name = luaL_checkstring(state, 1);
    for (const Loader& loader : std::vector(Of(state)._loaders)) {
        if (const std::optional<Bytes> source = loader(name)) {
            LoadChunk(state, AsText(*source), '@' + name);
            return 1;
        }
    }
    Lua::Push(state, Format("no script '{0}'", name));
    return 1;
}

void LuaVm::Warn(void* vm, const char* piece, int isContinued) {
    LuaVm& self = *static_cast<LuaVm*>(vm);
    // Called by the runtime, which must see no C++ exception: a warning that cannot be logged is dropped.
    try {
        // Only a warning given in one piece is a control message, as the language has it: joined pieces such as
        // `warn("@of", "f")` are text, and are logged as it stands.
        const bool isOnePiece = !std::exchange(self._isWarningContinued, isContinued != 0) && !isContinued;
        self._warning += piece;
        if (isContinued)
            return;
        const std::string warning = std::exchange(self._warning, {});
        // They start on, unlike elsewhere in Lua, since the runtime gives an error in a finalizer as nothing else.
        if (isOnePiece && (warning == "@on" || warning == "@off"))
            self._isWarning = warning == "@on";
        else if (self._isWarning && !(isOnePiece && warning.starts_with('@')))
            Console::LogWarning("Lua warning: " + warning);
    } catch (const std::exception&) {
        self._warning.clear();
        self._isWarningContinued = false;
    }
}

int64_t LuaVm::memoryInUse() const {
    if (!_state)
        return 0;
    return int64_t(lua_gc(_state, LUA_GCCOUNT)) * 1024 + lua_gc(_state, LUA_GCCOUNTB);
}

int64_t LuaVm::totalMemoryInUse() {
    int64_t total = 0;
    for (const LuaVm* vm : openVms)
        total += vm->memoryInUse();
    return total;
}

void LuaVm::CloseIfIdle() {
    if (!_isDisposed || _callDepth > 0 || !_state)
        return;
    // Closing frees the objects that scripts held, and one of them may hold the last reference to this VM.
    const Ref self(this);
    std::erase(openVms, this);
    lua_close(std::exchange(_state, nullptr));
    _loaders.clear();
}

} // namespace Vesk

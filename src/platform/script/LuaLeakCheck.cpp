#include "platform/script/LuaLeakCheck.h"

#include "platform/object/Format.h"
#include "platform/script/LuaStack.h"

namespace Vesk {
namespace {

/// Every table and function that the globals and the registry lead to, found breadth first.
class Census {
public:
    struct Node {
        const void* address;
        int parent;
        /// How the parent leads here.
        std::string step;
        size_t size = 0;
        bool isTable;
        /// Whether the table is one that `known` holds, and not merely one at the address of a collected one.
        bool isKnown = false;
    };

    /// `known` holds the tables of the last look as its keys; when `notes`, it is given those of this one instead.
    Census(LuaVm& vm, const LuaTable& known, bool notes) {
        vm.CollectGarbage();
        vm.Protected([&](lua_State* state) {
            kilobytes = lua_gc(state, LUA_GCCOUNT);
            lua_newtable(state);
            known.Push(state);
            // The census's own table, held by the registry, is no part of what it counts.
            _seen.insert(lua_topointer(state, knownIndex));
            lua_pushglobaltable(state);
            Enqueue(state, -1, "_G");
            lua_pushvalue(state, LUA_REGISTRYINDEX);
            Enqueue(state, -1, "registry");
            for (int index = 0; index < std::ssize(nodes); ++index) {
                lua_rawgeti(state, queue, index + 1);
                nodes[index].isTable ? VisitTable(state, index) : VisitFunction(state, index);
                lua_pop(state, 1);
            }
            if (notes)
                NoteTables(state);
        });
    }

    std::string PathTo(const Node& node, int maxLevel) const {
        std::string path = node.step;
        for (int at = node.parent; at >= 0; at = nodes[at].parent) {
            if (--maxLevel <= 0)
                return "..." + path;
            path.insert(0, 1, '.').insert(0, nodes[at].step);
        }
        return path;
    }

    std::vector<Node> nodes;
    int kilobytes = 0;

private:
    /// The stack indices of the table that holds the values of the nodes, and of `known`.
    static constexpr int queue = 1;
    static constexpr int knownIndex = 2;

    /// Pops a value.
    void Enqueue(lua_State* state, int parent, std::string_view step) {
        const void* address = lua_topointer(state, -1);
        if ((!lua_istable(state, -1) && !lua_isfunction(state, -1)) || !_seen.insert(address).second)
            return lua_pop(state, 1);
        nodes.push_back({address, parent, std::string(step), 0, lua_istable(state, -1)});
        if (nodes.back().isTable) {
            lua_pushvalue(state, -1);
            nodes.back().isKnown = lua_rawget(state, knownIndex) != LUA_TNIL;
            lua_pop(state, 1);
        }
        lua_rawseti(state, queue, std::ssize(nodes));
    }

    void NoteTables(lua_State* state) {
        for (lua_pushnil(state); lua_next(state, knownIndex); lua_pop(state, 1)) {
            lua_pushvalue(state, -2);
            lua_pushnil(state);
            lua_rawset(state, knownIndex);
        }
        for (int index = 0; index < std::ssize(nodes); ++index) {
            if (!nodes[index].isTable)
                continue;
            lua_rawgeti(state, queue, index + 1);
            lua_pushboolean(state, true);
            lua_rawset(state, knownIndex);
        }
    }

    void VisitTable(lua_State* state, int index) {
        for (lua_pushnil(state); lua_next(state, -2); ++nodes[index].size) {
            Enqueue(state, index, lua_type(state, -2) == LUA_TSTRING ? lua_tostring(state, -2) : "(element)");
            lua_pushvalue(state, -1);
            Enqueue(state, index, "(key)");
        }
        if (lua_getmetatable(state, -1))
            Enqueue(state, index, "(metatable)");
    }

    void VisitFunction(lua_State* state, int index) {
        for (int upvalue = 1; const char* name = lua_getupvalue(state, -1, upvalue); ++upvalue)
            Enqueue(state, index, Format("(local {0})", name));
    }

    std::unordered_set<const void*> _seen;
};

/// A table whose keys are held weakly, made without the scripts' globals: a `setmetatable` that a script has replaced
/// could give nothing, or a table that holds every key for good.
Ref<LuaTable> NewWeakKeyedTable(LuaVm& vm) {
    Ref<LuaTable> table;
    vm.Protected([&](lua_State* state) {
        lua_newtable(state);
        lua_newtable(state);
        lua_pushliteral(state, "k");
        lua_setfield(state, -2, "__mode");
        lua_setmetatable(state, -2);
        table = Lua::Get<Ref<LuaTable>>(state, -1);
    });
    return table;
}

} // namespace

// A table that has been collected leaves `_known`, and one made later at its address is not in it. `_known` is made
// before the first look, so that its own place in the registry is no growth.
LuaLeakCheck::LuaLeakCheck(LuaVm& vm) : _known(NewWeakKeyedTable(vm)) {
    const Census census(vm, *_known, true);
    _kilobytes = census.kilobytes;
    for (const Census::Node& node : census.nodes)
        if (node.isTable)
            _tables[node.address] = {node.size, node.size};
}

int LuaLeakCheck::Check(LuaVm& vm) {
    const Census census(vm, *_known, true);
    _kilobytes = census.kilobytes;
    const auto before = std::exchange(_tables, {});
    for (const Census::Node& node : census.nodes)
        if (const Sizes* sizes = FindValue(before, node.address); sizes && node.isKnown && node.size >= sizes->last)
            _tables[node.address] = {sizes->first, node.size};
    return CountGrown();
}

std::string LuaLeakCheck::Report(LuaVm& vm, int maxLevel) const {
    const Census census(vm, *_known, false);
    std::string report = ToString();
    for (const Census::Node& node : census.nodes)
        if (const Sizes* sizes = FindValue(_tables, node.address); sizes && node.isKnown && sizes->last > sizes->first)
            report += Format("\n{0} grew from {1} to {2}", census.PathTo(node, maxLevel), sizes->first, sizes->last);
    return report;
}

std::string LuaLeakCheck::ToString() const {
    return Format("memory: {0} KiB, tables: {1}, potential leaks: {2}", _kilobytes, _tables.size(), CountGrown());
}

int LuaLeakCheck::CountGrown() const {
    return static_cast<int>(
        std::ranges::count_if(_tables, [](const auto& table) { return table.second.last > table.second.first; }));
}

} // namespace Vesk

#include "battle/actors/StateLegUtil.h"

#include "core/logging/ZLogger.h"
#include "platform/animation/Animator.h"
#include "platform/object/Format.h"
#include "platform/script/LuaValue.h"
#include "platform/script/LuaVm.h"

#include <utility>
#include <vector>

namespace Vesk {

Ref<LuaTable> StateLegUtil::Init(const Ref<LuaTable>& table) {
    if (!table)
        throw ArgumentError("StateLegUtil.Init needs a table of state names and ids");
    // Every entry is read and checked before anything changes: a table with a bad entry leaves the maps, and the
    // table, as they were, rather than half of its states registered and their names already turned into hashes.
    struct Entry {
        Any key;
        std::string name;
        int id;
        int hash = 0;
    };
    std::vector<Entry> entries;
    for (const Any& key : table->Keys()) {
        if (key.type() != &TypeOf<std::string>())
            continue;
        std::string name = key.Get<std::string>();
        try {
            const int id = table->Get<int>(key);
            entries.push_back({key, std::move(name), id});
        } catch (const LuaError& error) {
            // Tables of states are long: say which entry it was.
            throw ArgumentError(Format("The id of the state {0} is no 32-bit integer: {1}", name, error.what()));
        }
    }
    auto hashToId = std::exchange(_hashToId, {});
    auto idToHash = std::exchange(_idToHash, {});
    try {
        for (Entry& entry : entries)
            entry.hash = Add(entry.name, entry.id);
    } catch (...) {
        _hashToId = std::move(hashToId);
        _idToHash = std::move(idToHash);
        throw;
    }
    for (const Entry& entry : entries) {
        table->Set(entry.key, entry.hash);
        table->Set(entry.id, entry.hash);
        ZLogger::Info("{0} : {1} => {2}", entry.name, entry.id, entry.hash);
    }
    return table;
}

int StateLegUtil::Add(const std::string& name, int id) {
    const int hash = Animator::StringToHash("Base Layer." + name);
    if (_idToHash.contains(id))
        throw ArgumentError(Format("The state id {0} is used twice", id));
    if (_hashToId.contains(hash))
        throw ArgumentError(Format("The state {0} has the hash of another", name));
    _hashToId.emplace(hash, id);
    _idToHash.emplace(id, hash);
    return hash;
}

void StateLegUtil::Clear() {
    _hashToId.clear();
    _idToHash.clear();
}

int StateLegUtil::Hash2ID(int hash) {
    const auto found = _hashToId.find(hash);
    return found == _hashToId.end() ? -1 : found->second;
}

int StateLegUtil::ID2Hash(int id) {
    const auto found = _idToHash.find(id);
    return found == _idToHash.end() ? -1 : found->second;
}

} // namespace Vesk

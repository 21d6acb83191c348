#include "pathfinding/grid/JPSMgr.h"

#include "core/logging/ZLogger.h"
#include "pathfinding/grid/JPSDefine.h"
#include "resources/data/AggregateFile.h"
#include "resources/data/LuaFile.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {
namespace {

constexpr std::string_view IndexEntry = "jps_total";

// The callers of `LoadTotal` whose container has not called back yet, and which load is the current one: a replaced
// load's callback, already on its way, must not read the index of its successor.
std::vector<Action> waiting;
int loadNumber = 0;

std::vector<std::string> ReadNameIndex(Bytes bytes) {
    std::vector<std::string> names;
    const Ref<LuaReader> reader = LuaFile::ReadFromData(std::move(bytes));
    try {
        for (int count = reader->ReadInt(); std::ssize(names) < count;)
            names.push_back(reader->ReadString());
    } catch (const DataError& error) {
        ZLogger::Error("The index of the path grids is broken: {0}", error.what());
        names.clear();
    }
    reader->ReadDone();
    return names;
}

} // namespace

void JPSMgr::LoadTotal(Action onLoaded) {
    if (const Ref<AggregateFile> replaced = std::exchange(aggregateFile, nullptr))
        replaced->Dispose();
    waiting.push_back(std::move(onLoaded));
    const int load = ++loadNumber;
    aggregateFile = AggregateFileAssist::Load(JPSDefine::DataFilePath + "super_jps_total", [load] {
        if (load != loadNumber || !aggregateFile)
            return;
        nameList.emplace();
        if (std::optional<Bytes> bytes = aggregateFile->GetBytes(std::string(IndexEntry)))
            nameList = ReadNameIndex(std::move(*bytes));
        aggregateFile->ReleaseRes(std::string(IndexEntry));
        // Each caller goes on with its loading chain, even when another's callback fails.
        for (const Action& callback : std::exchange(waiting, {}))
            if (const std::optional<std::string> error = GuardedCall(callback))
                ZLogger::Error("A callback of JPSMgr.LoadTotal failed: {0}", *error);
    });
}

bool JPSMgr::HasName(const std::string& name) {
    if (!nameList)
        throw Error("The path grids are not loaded yet; wait for JPSMgr.LoadTotal to call back");
    return std::ranges::find(*nameList, name) != nameList->end();
}

std::optional<Bytes> JPSMgr::GetJpsData(const std::string& name) {
    if (!aggregateFile)
        throw Error("No container of path grids is open; call JPSMgr.LoadTotal first");
    std::optional<Bytes> bytes = aggregateFile->GetBytes(name);
    aggregateFile->ReleaseRes(name);
    return bytes;
}

void JPSMgr::CloseLoad() {
    // A load that had not ended is withdrawn, and so are its callers.
    waiting.clear();
    if (const Ref<AggregateFile> closing = std::exchange(aggregateFile, nullptr))
        closing->Dispose();
}

} // namespace Vesk

#include "pathfinding/grid/JPSMgr.h"

#include "core/logging/ZLogger.h"
#include "pathfinding/grid/JPSDefine.h"
#include "resources/data/AggregateFile.h"
#include "resources/data/LuaFile.h"

namespace Vesk {
namespace {

constexpr std::string_view IndexEntry = "jps_total";

std::optional<std::vector<std::string>> nameList;
Ref<AggregateFile> aggregateFile;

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
    aggregateFile = AggregateFileAssist::Load(JPSDefine::DataFilePath + "super_jps_total", [onLoaded] {
        nameList.emplace();
        if (aggregateFile) {
            if (std::optional<Bytes> bytes = aggregateFile->GetBytes(std::string(IndexEntry)))
                nameList = ReadNameIndex(std::move(*bytes));
            aggregateFile->ReleaseRes(std::string(IndexEntry));
        }
        if (onLoaded)
            onLoaded();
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
    if (const Ref<AggregateFile> closing = std::exchange(aggregateFile, nullptr))
        closing->Dispose();
}

} // namespace Vesk

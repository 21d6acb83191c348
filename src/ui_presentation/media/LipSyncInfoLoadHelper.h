#pragma once

#include "resources/data/AggregateFile.h"

namespace Vesk {

class LipSyncInfoLoadHandle;

/// One lip-sync package as it is shared: its file, its users with their load callbacks in the order they came, and
/// the voices' speaking intervals once they were asked for.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") AggregateFileContainer final : public Object {
public:
    bool isLoaded = false;
    Ref<AggregateFile> aFile;
    OrderedMap<Ref<LipSyncInfoLoadHandle>, Action> loadCompleteCallbackDic;
    /// Voice name to [start, end, start, end, ...] in milliseconds; parsed at the first request.
    std::optional<OrderedMap<std::string, std::vector<int>>> jsonDic;
};

/// A user's claim on a lip-sync package. Disposing it gives the claim back.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") LipSyncInfoLoadHandle final : public Object {
public:
    explicit LipSyncInfoLoadHandle(std::string packageName) : packageName(std::move(packageName)) {}

    const std::string packageName;

    bool IsLoaded() const;
    void Dispose();
};

/// Loads lip-sync packages on demand, shares each among the handles that asked for it, and unloads it with its last
/// handle. A package is one aggregate file at `lipSyncFilePath` + "{name}/{name}": a text member named like the package
/// maps voices to their speaking intervals, and one member per voice carries the 2D model's data. A package whose file
/// failed counts as loaded, without members. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") LipSyncInfoLoadHelper final : public Object {
public:
    PROPERTY static Ref<LipSyncInfoLoadHelper> Instance();

    std::string lipSyncFilePath = "Arbor/Data/LipSyncData/";

    bool IsInfoPackageLoaded(const std::string& packageName) const;
    /// On a loaded package `onLoaded` runs before this returns; otherwise once the file is there.
    Ref<LipSyncInfoLoadHandle> LoadLipSyncInfo(const std::string& packageName, Action onLoaded);
    /// A handle or package that is not recorded changes nothing.
    void UnloadLipSyncInfo(const Ref<LipSyncInfoLoadHandle>& handle, const std::string& packageName);
    /// The voice's member as it was packed, or null with a warning while the package is not loaded.
    std::optional<Bytes> GetModelLipSyncInfo(const std::string& packageName, const std::string& voiceName);
    /// The voice's intervals, or null with a warning.
    std::optional<std::vector<int>> GetSkeletonLipSyncInfo(const std::string& packageName,
                                                           const std::string& voiceName);

    NO_SCRIPT const OrderedMap<std::string, Ref<AggregateFileContainer>>& afDic() const { return _afDic; }

private:
    void OnFileLoaded(const std::string& packageName, uint64_t load);
    Ref<AggregateFileContainer> Find(const std::string& packageName) const;

    OrderedMap<std::string, Ref<AggregateFileContainer>> _afDic;
    /// The files whose load has not reported yet, by the number of their load, so that a completion reaches its own
    /// file even after its package was unloaded and asked for again.
    OrderedMap<uint64_t, Ref<AggregateFile>> _loading;
    uint64_t _loads = 0;
};

} // namespace Vesk

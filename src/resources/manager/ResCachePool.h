#pragma once

#include "resources/items/ResItem.h"

namespace Vesk {

/// The cached items by path. A sweep, spread over many frames, evicts those that nobody has used for a while. Times are
/// real seconds.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResCachePool final : public Object {
public:
    /// Between the starts of two sweeps.
    static inline float CHECK_TIME = 30;
    /// The most items that one step destroys.
    static inline int CHECK_DEL_MAX_NUM = 10;
    /// Between two steps.
    static inline float CHECK_STEP_TIME = 0.3f;
    /// The most entries that one step examines.
    static inline int CHECK_STEP_NUM = 20;
    /// How long after its last request an unreferenced item may go.
    static inline float CLEAR_TIME = 60;

    static void SetUpdateParam(float checkTime, int checkDelMaxNum, float checkStepTime, int checkStepNum,
                               float clearTime);

    /// Takes no reference.
    Ref<ResItem> OnlyGetResItem(const std::string& resPath) const;
    /// Takes a reference and renews the request time.
    Ref<ResItem> RequestResItem(const std::string& resPath);

    /// A path that is cached already keeps its item.
    void AddResItem(const std::string& resPath, const Ref<ResItem>& item);
    /// Removing does not destroy.
    Ref<ResItem> RemoveResItem(const std::string& resPath);
    Ref<ResItem> RemoveResItem(Ref<ResItem> ri);

    void Update();
    /// One step of the sweep, from newer entries to older ones.
    void StepClearup(int stepNum, int clearNum, float clearTime);
    /// Destroys every unreferenced item, whatever its age.
    void Clearup();
    void Clearup(int clearNum, float clearTime);
    /// Destroys every item, whatever its count.
    void ClearAll();

    /// A line for each entry: name, count and request time.
    std::string LogPoolState() const;

private:
    struct StrResItemData {
        std::string resPath;
        Ref<ResItem> item;
    };

    int LastIndex() const { return static_cast<int>(_listPools.size()) - 1; }
    Ref<ResItem> RemoveAt(int index);
    /// Walks from `high` down to `low`, and gives the index of the first entry that was not examined.
    int Evict(int high, int low, int clearNum, std::optional<float> clearTime);

    std::unordered_map<std::string, Ref<ResItem>> _pools;
    /// Oldest first, so an item stands after those that it depends on.
    std::vector<StrResItemData> _listPools;
    float _lastCheckTime = 0;
    bool _isInStepClearup = false;
    float _lastCheckStepTime = 0;
    int _curCheckIdx = -1;
};

} // namespace Vesk

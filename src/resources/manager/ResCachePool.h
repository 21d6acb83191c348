#pragma once

#include "resources/items/ResItem.h"

#include <map>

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

    /// The order in which entries were added, which is kept as they come and go.
    using Order = uint64_t;
    using Entries = std::map<Order, StrResItemData>;

    const StrResItemData* Find(const std::string& resPath) const;
    Ref<ResItem> RemoveAt(Entries::iterator entry);
    /// Examines at most `stepNum` entries, from the newest that is not newer than `from` to older ones, and destroys at
    /// most `clearNum`. Gives the first entry that was not examined; none when the oldest was.
    std::optional<Order> Evict(Order from, int64_t stepNum, int64_t clearNum, std::optional<float> clearTime);

    std::unordered_map<std::string, Order> _pools;
    /// Oldest first, so an item stands after those that it depends on. Any entry leaves without moving the others,
    /// since thousands may be cached.
    Entries _listPools;
    /// Where each item stands, for removal by identity.
    std::unordered_multimap<const ResItem*, Order> _itemOrders;
    Order _nextOrder = 0;
    float _lastCheckTime = 0;
    bool _isInStepClearup = false;
    float _lastCheckStepTime = 0;
    std::optional<Order> _curCheckOrder;
};

} // namespace Vesk

#pragma once

#include "resources/atlases/USpriteMgr.h"
#include "resources/handles/LoadUIItem.h"

namespace Vesk {

/// One load of a UI template ("SA" is sprite atlas). It counts itself as a user of the template's atlases, waits for
/// them, and only then starts the template's handle. The counts hold until the template fails or is disposed of.
class UISALoadHelper final : public Object {
public:
    using AtlasCounts = std::unordered_map<std::string, int>;

    /// The counts must outlive their use here. Both are none before start-up and after shutdown.
    NO_SCRIPT static void SetSAParam(Ref<USpriteMgr> spriteMgr, AtlasCounts* saRefs);
    /// Destroys the atlases that have lost their last user and found no new one, and gives their number.
    static int CheckClearSAs();

    UISALoadHelper(std::string path, LoadUIItem::Success success, Action fail, Action dispose);

    /// `saList` is none for a template that lists no atlases.
    Ref<LoadUIItem> StartLoad(const std::optional<std::vector<std::string>>& saList);

private:
    void OnSALoaded(Ref<SpriteAtlas> atlas);
    void SuccCB(Ref<EngineObject> instance);
    void FailCB();
    void DispCB();
    void Abandon();

    static void AddSARef(const std::string& name);
    void ReleaseAndCheckSARef();

    static inline Ref<USpriteMgr> _uSpriteMgr;
    static inline AtlasCounts* _saRefs = nullptr;
    static inline std::vector<std::string> _needCheckSAs;

    std::string _path;
    LoadUIItem::Success _sCB;
    Action _fCB;
    Action _dCB;
    /// Held only until it is started.
    Ref<LoadUIItem> _item;
    /// Those that this load is counted for.
    std::vector<std::string> _loadingSANames;
    size_t _pendingSAs = 0;
    bool _uiAbandon = false;
};

} // namespace Vesk

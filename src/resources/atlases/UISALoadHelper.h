#pragma once

#include "resources/atlases/USpriteMgr.h"
#include "resources/handles/LoadUIItem.h"

namespace Vesk {

/// How many live template loads count for each atlas. The UI manager and its template loads share one table.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") AtlasCounts final : public Object {
public:
    std::unordered_map<std::string, int> counts;
};

/// One load of a UI template ("SA" is sprite atlas). It counts itself as a user of the template's atlases, waits for
/// them, and only then starts the template's handle. The counts hold until the template fails or is disposed of.
class UISALoadHelper final : public Object {
public:
    /// Both are none before start-up and after shutdown.
    static void SetSAParam(Ref<USpriteMgr> spriteMgr, Ref<AtlasCounts> saRefs);
    /// Destroys the atlases that have lost their last user and found no new one, and gives their number.
    static int CheckClearSAs();

    UISALoadHelper(std::string path, LoadUIItem::Success success, Action fail, Action dispose);

    /// `saList` is none for a template that lists no atlases; an empty list is taken as none. Throws when called a
    /// second time.
    Ref<LoadUIItem> StartLoad(const std::optional<std::vector<std::string>>& saList);

    /// The handle calls these, and an atlas load the first. A failed atlas counts as ended.
    void OnSALoaded(Ref<SpriteAtlas> atlas);
    void AllSALoaded();
    void SuccCB(Ref<EngineObject> instance);
    void FailCB();
    void DispCB();
    /// Hands the instance over once it has come and every atlas load has ended.
    void CheckSAandItemOK();

    /// The counts, on the shared table. The forms without a name apply to every atlas of this template.
    void AddSARef(const std::string& name);
    void ReleaseSARef(const std::string& name);
    void ReleaseSARef();
    /// Marks an atlas whose count is 0 or below for `CheckClearSAs`.
    void CheckSARef(const std::string& name);
    void CheckSARef();
    /// Releases and checks every atlas of this template, once.
    void ReleaseAndCheckSARef();

    /// Forgets the path, the callbacks, the handle and the instance.
    void ClearBaseInfo();
    /// Forgets the atlases and how many of them have ended.
    void ClearSAInfo();
    void ClearAll();

private:
    /// The shared table, or none after shutdown.
    static std::unordered_map<std::string, int>* Counts() { return _saRefs ? &_saRefs->counts : nullptr; }

    static inline Ref<USpriteMgr> _uSpriteMgr;
    static inline Ref<AtlasCounts> _saRefs;
    static inline std::vector<std::string> _needCheckSAs;

    std::string _path;
    LoadUIItem::Success _sCB;
    Action _fCB;
    Action _dCB;
    /// Held only until it is started, as the handle holds this load through its callbacks.
    Ref<LoadUIItem> _item;
    size_t _saNum = 0;
    size_t _curSAIdx = 0;
    /// Those that this load is counted for.
    std::vector<std::string> _loadingSANames;
    Ref<EngineObject> _uiObj;
    bool _isStarted = false;
    bool _uiAbandon = false;
    bool _uiLoaded = false;
    bool _allSALoaded = false;
};

} // namespace Vesk

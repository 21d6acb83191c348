#pragma once

#include "resources/items/LoadParam.h"
#include "world/pool/DuckItem.h"

namespace Vesk {

class DuckLoadDict;

/// One pooled resource: its load, the claims on it, and the spare copies of its template parked under the cache root.
/// Entries live as long as the pool; releasing one only forgets what it loaded.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckRes final : public Object {
public:
    /// `path` is the text of the id in the shared string table.
    NO_SCRIPT DuckRes(std::string path, DuckLoadDict* dict, int resType);

    PROPERTY const std::string& path() const { return _path; }
    PROPERTY const Ref<EngineObject>& res_ob() const { return _res_ob; }
    PROPERTY const Ref<DuckMat>& duckMat() const { return _duckMat; }
    PROPERTY bool needLoad() const { return _needLoad; }
    PROPERTY void setNeedLoad(bool needLoad) { _needLoad = needLoad; }

    /// Copies to keep ready.
    int prepareNum = 0;

    PROPERTY int waitCount() const { return int(_waitList.size()); }
    PROPERTY int doneCount() const { return int(_doneList.size()); }
    PROPERTY int cacheCount() const { return int(_cacheList.size()); }
    PROPERTY int needCount() const { return _needCount; }
    PROPERTY bool isLoad() const { return _isLoad; }
    PROPERTY bool done() const { return _done; }
    PROPERTY bool isGo() const { return _isGo; }
    PROPERTY bool isEffect() const { return _isEffect; }
    PROPERTY bool isUI() const { return _isUI; }
    PROPERTY bool needCache() const { return _needCache; }
    /// Whether this entry is counted among the pool's open preparations.
    PROPERTY bool prepareCounted() const { return _prepareCounted; }

    /// Fewer copies held than the preparation target.
    bool needPrepare() const { return doneCount() + cacheCount() < prepareNum; }
    /// Loaded, or failed, as something that is not a template.
    bool cantPrepare() const { return _done && !_isGo; }
    bool waitForNew() const { return _isGo && !_waitList.empty(); }

    /// The peak of claims in this period, which the need follows.
    void CalcMaxCount();
    /// The period's end: the need follows the peak up at once, and down by halves.
    void CalcNeedCount();
    /// Serves a claim, at once when the resource is an asset or failed, else later.
    void StartLoad(const Ref<DuckItem>& item);
    /// Gives a claim back: a waiting one is forgotten; a served one parks or destroys its instance. A parked instance
    /// is set back as its template has it, and what others hung on it waits under the cache root on its own.
    void Dispose(const Ref<DuckItem>& item);
    /// Hands the oldest parked copy to the first waiting claim in range. Gives whether it did.
    bool CacheForNew();
    /// Instantiates for the best waiting claim, or into the cache. Gives whether it made an object.
    bool NewGo();
    /// Destroys one surplus parked copy, and lets go of an entry that nothing needs. Gives whether it destroyed.
    bool Recycle();
    /// Destroys parked copies that neither waiting claims nor the preparation need.
    void ClearCache();
    /// Teardown: drops the claims without a word, destroys the copies and lets go of the resource.
    void Destroy();
    /// Starts the load now unless it has ended, runs, or waits in its shard's queue.
    void ExcuteLoad();

    NO_SCRIPT void _StartLoad();
    NO_SCRIPT void _OK(const LoadResult& result);
    /// Forgets what was loaded; `recycle` leaves the shard's done list alone until its tick ends.
    NO_SCRIPT void _Dispose(bool recycle);

    NO_SCRIPT void OpenPrepare();
    NO_SCRIPT void ClosePrepare();
    NO_SCRIPT const std::vector<Ref<DuckItem>>& waitList() const { return _waitList; }
    NO_SCRIPT const std::vector<Ref<DuckItem>>& doneList() const { return _doneList; }
    NO_SCRIPT const std::vector<Ref<SceneObject>>& cacheList() const { return _cacheList; }

private:
    void Park(const Ref<SceneObject>& go);
    Ref<SceneObject> Unpark();
    void GiveBack(const Ref<ResItem>& item) const;
    void MoveToDone(size_t waitIndex, const Ref<EngineObject>& ob);

    DuckLoadDict* _myDict;
    std::string _path;
    std::vector<Ref<DuckItem>> _waitList;
    std::vector<Ref<DuckItem>> _doneList;
    std::vector<Ref<SceneObject>> _cacheList;
    int _needCount = 0;
    int _maxCount = 0;
    bool _isLoad = false;
    bool _done = false;
    bool _isGo = false;
    bool _isUI = false;
    bool _isEffect = false;
    bool _needCache = true;
    bool _prepareCounted = false;
    bool _needLoad = true;
    /// Raised by each release, so that a walk started before it stops.
    unsigned _generation = 0;
    Ref<SceneObject> _go;
    Ref<EngineObject> _res_ob;
    Ref<DuckMat> _duckMat;
    Ref<ResItem> _resItem;
    /// Made once, since the resource manager knows a request by its callback.
    LoadFinished _onLoaded;
};

} // namespace Vesk

#pragma once

#include "resources/items/LoadParam.h"

namespace Vesk {

/// A script's hold on one asset: it requests a path, calls back once, and keeps one reference on the cache item until
/// it is disposed. Merely dropping a handle gives nothing back.
///
/// This one hands over the bundle's main object, and the derived ones other kinds. An object of the wrong kind arrives
/// as none; the failure callback is for a bundle that could not be loaded. Either callback may be none.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadObjItem : public Object {
public:
    using Success = Delegate<void(Ref<EngineObject> object)>;

    /// Starts at once, as all of the family do. On a cache hit the callback has run before this returns.
    CONSTRUCTOR static Ref<LoadObjItem> Create(std::string path, Success successCallback, Action failCallBack = {});

    /// Withdraws a load that is under way, so that no callback follows. Disposing twice does nothing.
    virtual void Dispose();

    void OnLoaded(const LoadResult& lr);

protected:
    LoadObjItem(std::string path, Success success, Action fail);

    /// Takes over a new handle and starts it, which a constructor could not: the start is virtual and may call back.
    template <class Handle>
    static Ref<Handle> Started(Handle* created) {
        Ref<Handle> handle = Ref<Handle>::Adopt(created);
        handle->Start();
        return handle;
    }

    virtual void StartLoad();
    virtual void OnLoadedSuccess();
    virtual void OnLoadedFail();
    /// Undoes `OnLoadedSuccess`, before the item is given back.
    virtual void DisposeInner() {}

    void Start();
    /// Requests the path with one of LoadParam's presets.
    void Request(Ref<LoadParam> (*preset)(std::string, LoadFinished, Any));
    void Succeed(Ref<EngineObject> object);
    /// Gives false when no item was held.
    bool ReleaseItem();
    void Forget();

    std::string _path;
    Success _success;
    Action _fail;
    bool _loading = false;
    Ref<ResItem> _item;
};

} // namespace Vesk

#pragma once

#include "platform/scene/Transform.h"

namespace Vesk {

class DuckMat;
class DuckRes;
class DuckResult;

/// One claim of a requester handle on a pooled resource: what the pool hands its object to.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckItem final : public Object {
public:
    /// Binds, and clears the object and the done flag.
    NO_SCRIPT Ref<DuckItem> SetInfo(const Ref<DuckRes>& res, const Ref<DuckResult>& dr);

    PROPERTY bool done() const { return _done; }
    /// An instance of the template, the shared asset, or none after a failure.
    PROPERTY const Ref<EngineObject>& ob() const { return _ob; }
    PROPERTY Ref<EngineObject> res_ob() const;
    PROPERTY std::string path() const;
    PROPERTY Ref<DuckMat> duckMat() const;
    NO_SCRIPT const Ref<DuckRes>& res() const { return _res; }

    /// `DuckDefine::loadDis` less the requester's distance to `tr`: at least 0 for a requester in range.
    float GetLen(const Ref<Transform>& tr) const;
    /// Hands the claim to its resource, which may complete it at once.
    void StartLoad();
    /// Completes the claim and tells the handle.
    NO_SCRIPT void OK(const Ref<EngineObject>& ob);
    /// Gives the claim and its object back, and returns the record to the pool.
    void Dispose();
    /// For the pool's teardown: the claim lets go of its entry, its object and its handle, which forgets it.
    NO_SCRIPT void Forget();

private:
    Ref<DuckRes> _res;
    Ref<DuckResult> _dr;
    bool _done = false;
    Ref<EngineObject> _ob;
};

} // namespace Vesk

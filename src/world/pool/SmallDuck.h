#pragma once

#include "platform/object/Delegate.h"
#include "world/pool/DuckResult.h"

namespace Vesk {

class DuckPeer;

/// A one-off requester that only wants a callback with the object. A failed load calls it with none twice, from
/// `Crash` and from `OK`: scripts count on that.
///
/// Its handle holds it only while it holds a claim, pending or in use, so that the pool can still reach it to answer
/// and the object it handed over stays with it. Let go of without a claim, by a script that never called `Del` say, it
/// is freed and its handle goes back to the pool.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") SmallDuck final : public Object, public ILen, public ILoad {
public:
    using Callback = Delegate<void(const Ref<EngineObject>& ob)>;

    ~SmallDuck() override;

    /// Stores both and takes a handle ranked by `tr`, which may be none.
    Ref<SmallDuck> SetInfo(const Ref<Transform>& tr, Callback callback, int resType = 1);

    PROPERTY Ref<EngineObject> res_ob() const;
    void ReadyToWork(int index);
    /// 0 without a transform of its own, or with one parked in the pool, else the distance between the two.
    float GetLen(const Ref<Transform>& tr) override;
    void OK() override;
    void Crash(const std::string& log = "") override;
    void Dispose();
    /// Gives back the handle and returns itself to the pool.
    void Del();
    /// Bound and not given back.
    NO_SCRIPT bool inUse() const { return static_cast<bool>(_duckResult); }

private:
    /// Holds this one while the handle holds a claim, and lets go otherwise.
    void HoldWhileClaiming();

    Ref<Transform> _tr;
    Callback _callback;
    Ref<DuckResult> _duckResult;
    /// What the handle is bound to in place of this one.
    Ref<DuckPeer> _peer;
};

} // namespace Vesk

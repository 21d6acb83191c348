#pragma once

#include "world/pool/ILen.h"
#include "world/pool/ILoad.h"

#include <initializer_list>

namespace Vesk {

class DuckResult;

/// What a requester that keeps its own handles binds them to in its place. The handles hold the stand-in, which passes
/// their calls on and holds the requester only while a claim of theirs lets the pool reach them: let go of with
/// nothing claimed, the requester is freed rather than held by its own handles for good.
class DuckPeer final : public Object, public ILen, public ILoad {
public:
    /// `len` may be none for a requester that binds its handles to another's distance.
    DuckPeer(Object& owner, ILen* len, ILoad* load) : _owner(&owner), _len(len), _load(load) {}

    float GetLen(const Ref<Transform>& tr) override { return _len ? _len->GetLen(tr) : 0; }
    void OK() override {
        if (_load)
            _load->OK();
    }
    void Crash(const std::string& log) override {
        if (_load)
            _load->Crash(log);
    }

    /// Holds the requester while any of its handles holds a claim. Call it after each change to their claims.
    void HoldWhileClaiming(std::initializer_list<const DuckResult*> handles);
    /// For the pool's teardown, after which no claim can reach the requester.
    void LetGo() { _held = nullptr; }
    /// For the requester's destructor: nothing is passed on from now.
    void Forget() { _len = nullptr, _load = nullptr; }

private:
    Object* _owner;
    ILen* _len;
    ILoad* _load;
    Ref<Object> _held;
};

} // namespace Vesk

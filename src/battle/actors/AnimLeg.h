#pragma once

#include "platform/object/Slab.h"
#include "world/pool/DuckResult.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vesk {

class Animator;
class AnimatorController;
class DuckPeer;
class SceneObject;
class Transform;

/// `AnimLeg`: drives the animator of a walking actor's body. It picks states through the integer parameter "trigger",
/// blends standing and walking through the float parameter "speed" over a number of ticks, plays other states in
/// place of requested or reached ones, shows and hides objects by state, and plays a requested state at 1 / speed.
/// What is asked before the animator is bound is remembered and played when it is. An animator that is destroyed
/// counts as unbound; so do listed objects that are destroyed.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") AnimLeg final : public Object, public ILoad {
public:
    VESK_SLAB_ALLOCATED(AnimLeg)

    ~AnimLeg() override;

    /// The reset when the factory hands the driver out: owner, a fresh handle for the controller, no state, no blend.
    Ref<AnimLeg> SetInfo(const Ref<ILen>& iLen, const Ref<ILoad>& owner);

    /// Loads the controller with that pool id, 0 for none; the owner hears `OK` when it is there.
    void ReadyToWork(int index);
    void OK() override;
    /// Passed on to the owner.
    void Crash(const std::string& log = "") override;
    /// Unbinds when the controller or the body model is being replaced.
    void Knock(bool modelLoad);
    /// Binds the loaded controller to the body's animator, when either is new.
    void Combine(bool modelLoad, const Ref<Animator>& animator);
    /// Puts the controller on the animator, with warnings and root motion off, and plays the remembered state from its
    /// start. Without either, logs an error and tells the owner that a part failed.
    NO_SCRIPT void Bind(const Ref<Animator>& animator, const Ref<AnimatorController>& controller);
    /// Takes the controller off the animator and forgets both; a running blend jumps to its end.
    void _Knock();
    /// Ends the load cycle, unbinds and gives the controller back.
    void Dispose();
    /// Unbinds, shows every listed object, empties the lists and goes back to the factory; a second call does nothing.
    void Del();

    /// Asks the controller's transitions for a state; the current one restarts. A speed of -1 means 1; one of 0 or
    /// not finite is an ArgumentError, as is a `rate` that is not finite below.
    void SetAnim(int newHash, float speed, bool record);
    /// Jumps into a state from the normalised time `rate`.
    void PlayAnim(int newHash, float rate, float speed);
    /// Back to the stand state, when `hash` is the current or the pending state.
    void QuitAnim(int hash);
    void SetReplace(int originHash, int newHash);
    void RemReplace(int hash, int toChangeHash);
    void ClearReplace() { _replacements.clear(); }

    /// Blends toward standing (0) or walking (1) over `time` seconds, in ticks of `CatDefine::framePerSecond`.
    /// Throws ArgumentError for a value or time that is not finite, or a blend longer than 2^24 ticks.
    void SetMixValue(float value, float time);
    /// Throws ArgumentError for a speed that is not finite.
    void SetAnimSpeed(float speed);
    void FreezeSpeed();
    void ResetSpeed();
    void RefreshMix();

    /// Objects that are active only while a state is current, or only while it is not. One that goes back to the
    /// instance pool meanwhile is dropped from the lists at the next switch, as it is.
    void SetShowGo(int hash, const Ref<SceneObject>& object);
    void RemShowGo(int hash, const Ref<SceneObject>& object);
    void SetUnshowGo(int hash, const Ref<SceneObject>& object);
    void RemUnshowGo(int hash, const Ref<SceneObject>& object);
    /// Objects that are active only in the stand state, while standing, or while walking.
    void SetStandShow(const Ref<SceneObject>& object);
    void SetMoveShow(const Ref<SceneObject>& object);
    void RemoveStandShow(const Ref<SceneObject>& object);
    void RemoveMoveShow(const Ref<SceneObject>& object);
    /// Empties the lists; the objects stay as they are.
    void ClearShowAndUnShowGo();
    /// Shows the listed objects under `part`, a part that the actor has given up, and takes them off the lists.
    NO_SCRIPT void LetGoOf(const Ref<Transform>& part);

    PROPERTY bool loopAnim() const;
    PROPERTY bool canPlayHit() const;
    PROPERTY bool canChangeState() const;
    PROPERTY bool animReady() const { return _animReady; }
    PROPERTY bool load() const { return _load; }
    PROPERTY bool done() const { return _done; }
    PROPERTY int hash() const { return _hash; }
    /// The value last sent to "speed".
    PROPERTY float mixValue() const { return _cMixValue; }

    /// One logic tick: the blend, then what the animator has reached.
    void Update();
    /// One frame step, `deltaTime` ticks after the last.
    void UpdateShow(float deltaTime);

private:
    using Objects = std::vector<Ref<SceneObject>>;

    /// The animator while it is bound and alive; null otherwise, so that nothing is sent to one that is gone.
    Animator* Live() const;
    void SendMix();
    void SetTrigger(int value);
    int ReplacementOf(int hash) const;
    bool IsStanding(int hash) const;
    /// Takes off the lists, untouched, the objects that wait in the instance pool for their next holder.
    void ForgetParked();
    /// Takes off every list, each state's and the stand and move ones, the objects for which `erases` holds.
    void EraseFromLists(const std::function<bool(const Ref<SceneObject>&)>& erases);
    void SwitchObjects(int from, int to);
    void UpdateStandMove(int state);
    bool BlendRuns() const { return _mixValue != -1; }

    void Check();
    /// Its handle holds it only while that holds a claim, so that one let go of with nothing loaded is freed.
    void HoldWhileClaiming();
    /// One tick of the stand and walk blend.
    void TickBlend();
    /// The state that the animator has reached: its objects, and a replacement to send it on to.
    void FollowCurrentState(Animator& animator);
    /// The state that the animator is crossing into, which completes at once when it has a replacement.
    void FollowTransition(Animator& animator);
    /// A requested state that has been reached takes its playback speed, and any other state plays at 1.
    void SettleRequest(Animator& animator);
    /// Logs, once per controller, a state that it lacks or that no state table names: the animator ignores such a
    /// request without a word.
    void NameMissingState(Animator& animator, int target, bool asked);

    // The tick and the frame step look at these first, so they share the object's first cache line.
    bool _animReady = false;
    float _mixValue = -1;
    float _mixTimer = 0;
    float _mixFakeTimer = 0;
    float _mixTime = 0;
    float _fromMixValue = 0;
    float _cMixValue = 0;

    Ref<ILoad> _owner;
    Ref<DuckResult> _request;
    /// What the handle is bound to in place of this one.
    Ref<DuckPeer> _peer;
    bool _loading = false;
    bool _load = false;
    bool _done = false;
    int _num = 1;
    int _count = 0;
    Ref<Animator> _animator;
    int _hash = 0;
    int _nexthash = 0;
    int _playHash = 0;
    bool _stateSet = false;
    int _fromChangeHash = 0;
    int _toChangeHash = 0;
    float _speed = 1;
    int _speedHash = 0;
    bool _speedSet = false;
    int _lastSpeedHash = 0;
    bool _currentLoops = false;
    int _nextInfoHash = 0;
    std::unordered_map<int, Objects> _showLists;
    std::unordered_map<int, Objects> _unshowLists;
    Objects _standObjects;
    Objects _moveObjects;
    std::unordered_map<int, int> _replacements;
    std::unordered_set<int> _namedMissing;
};

} // namespace Vesk

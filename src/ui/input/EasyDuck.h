#pragma once

#include "platform/canvas/PointerEvent.h"
#include "platform/device/Input.h"
#include "ui/input/Duck.h"

namespace Vesk {

/// The touch manager. It follows ten fingers, offers each that misses the UI to the on-screen controls, and reports
/// those that no control claims to its listeners.
class SCRIPT_CLASS("Brenn.Plugins.UI") EasyDuck final : public Object {
public:
    using DuckEvent = Delegate<void(Ref<DuckFinger>)>;

    static constexpr int maxFingerNum = 10;
    /// The layer whose UI lets fingers through, unless `IgnoreLayer` is changed.
    static constexpr int PassThroughLayer = 2;

    NO_SCRIPT EasyDuck();
    PROPERTY static Ref<EasyDuck> Instance() { return SharedInstance<EasyDuck>(); }

    /// The tick of a frame. Called again from one of its own reports it does nothing: the frame's touches have been
    /// read, and a second reading would end and start again every finger that came down in this frame.
    void Update();

    /// How many fingers the device reported at the last tick, or at `UpdateCount`.
    PROPERTY int Count() const { return _count; }
    void UpdateCount() { _count = Input::touchCount(); }

    void AddOnStart(const DuckEvent& listener) { onFingerStart += listener; }
    void RemoveOnStart(const DuckEvent& listener) { onFingerStart -= listener; }
    void AddOnTouch(const DuckEvent& listener) { onFingerTouch += listener; }
    void RemoveOnTouch(const DuckEvent& listener) { onFingerTouch -= listener; }
    void AddOnEnd(const DuckEvent& listener) { onFingerEnd += listener; }
    void RemoveOnEnd(const DuckEvent& listener) { onFingerEnd -= listener; }

    /// Controls are asked in the order in which they were added.
    void AddDuck(const Ref<Duck>& duck);
    void RemoveDuck(const Ref<Duck>& duck);
    /// Makes the first control that claims the finger its `thisDuck`.
    bool IsOverDuck(const Ref<DuckFinger>& finger);

    /// These pass over UI on the ignored layers. The cache holds the hits of the last test.
    bool IsScreenPositionOverUI(Vector2 position);
    Ref<SceneObject> GetFirstUIElement(Vector2 position);
    Ref<SceneObject> GetFirstUIElementFromCache() const;

    Multicast<void(Ref<DuckFinger>)> onFingerStart;
    Multicast<void(Ref<DuckFinger>)> onFingerTouch;
    Multicast<void(Ref<DuckFinger>)> onFingerEnd;
    /// A mask of layers.
    int IgnoreLayer = 1 << PassThroughLayer;

    /// The controls, in the order in which they are asked.
    NO_SCRIPT const std::vector<Ref<Duck>>& duckList() const { return _duckList; }
    /// The slots, by finger id.
    PROPERTY const std::array<Ref<DuckFinger>, maxFingerNum>& touches() const { return _touches; }

private:
    void UpdateFinger(const Touch& touch);
    void StartFinger(const Ref<DuckFinger>& finger, Vector2 position);
    void MoveFinger(const Ref<DuckFinger>& finger, Vector2 position) const;
    void EndFinger(const Ref<DuckFinger>& finger) const;

    /// The first control for which `visit` gives true. A visit may add and remove controls.
    template <class F>
    Ref<Duck> FindDuck(F visit);

    int _count = 0;
    bool _isTicking = false;
    std::array<Ref<DuckFinger>, maxFingerNum> _touches;
    std::vector<PointerHit> _uiRaycastResultCache;
    std::vector<Ref<Duck>> _duckList;
    std::vector<Ref<Duck>> _spareList;
    /// Counts the changes of the list.
    uint64_t _duckListVersion = 0;
};

} // namespace Vesk

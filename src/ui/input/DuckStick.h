#pragma once

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/device/Key.h"
#include "ui/input/Duck.h"

namespace Vesk {

enum class SCRIPT_CLASS("Brenn.Plugins.UI") StickType {
    Static,  ///< Always shown; the thumb jumps to the finger.
    Dynamic, ///< Appears where the finger comes down.
    Magic,   ///< Shown; the thumb moves only once the finger does.
};

/// The on-screen joystick. It reports a direction of length at most 1, from a finger or, with `keySimc`, from keys or
/// axes, which take precedence. Any of its callbacks may dispose it.
class SCRIPT_CLASS("Brenn.Plugins.UI") DuckStick final : public Object, public Duck {
public:
    using Report = Delegate<void(Vector2)>;

    /// Builds a stick below `hook` and hands it to the touch manager. `kind` is a StickType; another value throws.
    static Ref<DuckStick> AddDuckStick(int kind, const Ref<Transform>& hook, Report onStart, Report onTouch,
                                       Action onEnd);
    /// Destroys its objects without a last report. It ignores all input from then on.
    void Dispose();

    /// The sides of the background and the thumb, and the size of the area that takes fingers.
    PROPERTY float bgSize() const { return _bgSize; }
    PROPERTY void setBgSize(float size);
    PROPERTY float thumbSize() const { return _thumbSize; }
    PROPERTY void setThumbSize(float size);
    PROPERTY Vector2 stickRadius() const { return _stickRadius; }
    PROPERTY void setStickRadius(Vector2 size);
    PROPERTY Ref<RectTransform> Rt() const { return _area; }

    /// The thumb's offset from the background's centre, in units of `thumbRadius`.
    PROPERTY Vector2 stick() const;
    PROPERTY bool onUse() const { return _touchUse || _keyUse; }

    /// Turning it off ends any use and hides it. Turning it on shows it again, unless it is a dynamic stick, which
    /// stays hidden until its next finger.
    PROPERTY bool Actived() const { return _actived; }
    PROPERTY void setActived(bool isActive);

    PROPERTY bool keySimc() const { return _keySimc; }
    PROPERTY void setKeySimc(bool isOn);
    /// Reads `simcDir` from two input axes in every frame, until `ClearAxis` or `SetSimcDir`.
    void SetAxis(std::string xAxis, std::string yAxis) { _axes = {std::move(xAxis), std::move(yAxis)}; }
    void ClearAxis() { _axes.reset(); }
    void SetSimcDir(float x, float y);

    bool Contains(Vector2 screenPoint) override;
    void Update() override;
    bool CanDuck(const Ref<DuckFinger>& finger) override;
    void OnStart(const Ref<DuckFinger>& finger) override;
    void OnTouch(const Ref<DuckFinger>& finger) override;
    void OnEnd(const Ref<DuckFinger>& finger) override;

    /// Where the hook stood in the world when the stick was made.
    Vector2 hockPosition;
    Ref<Image> stickImage;
    Ref<Image> thumbImage;
    Key upKey = Key::W;
    Key leftKey = Key::A;
    Key downKey = Key::S;
    Key rightKey = Key::D;
    /// Overrides the keys unless it is zero.
    Vector2 simcDir;
    /// How far the thumb may move from the background's centre.
    float thumbRadius = 80;

private:
    void Build(SceneObject& hook);
    /// False once it has been disposed, or its objects have gone with their screen.
    bool IsUsable() const { return !_isDispose && _canvas && _thumb; }
    bool IsHeldBy(const DuckFinger& finger) const;
    std::optional<Vector2> SimulatedDirection();
    Vector2 ToLocal(const Ref<RectTransform>& rect, Vector2 screenPoint) const;
    void PlaceThumb(Vector2 screenPoint) const;
    void ShowAt(Vector2 position) const;
    void SetShown(bool isShown) const;
    void ReleaseKeys();
    void ReleaseAll();
    void End() const;

    StickType _stickType = StickType::Static;
    float _bgSize = 50;
    float _thumbSize = 30;
    Vector2 _stickRadius{60, 60};
    Ref<Canvas> _canvas;
    Ref<RectTransform> _area;
    Ref<RectTransform> _background;
    Ref<RectTransform> _thumb;
    Report _onStart;
    Report _onTouch;
    Action _onEnd;
    std::optional<std::pair<std::string, std::string>> _axes;
    int _useID = -1;
    bool _actived = true;
    bool _touchUse = false;
    bool _keyUse = false;
    bool _keySimc = false;
    bool _isDispose = false;
};

} // namespace Vesk

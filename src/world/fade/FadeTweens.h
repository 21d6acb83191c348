#pragma once

#include "world/fade/FadedRenderers.h"
#include "world/fade/Tweener.h"

namespace Vesk {

/// A tweener component of the alpha of an object's materials.
class SCRIPT_CLASS("Vesk.Game.Escape") FadeTweener : public Tweener {
public:
    float from = 1;
    float to = 1;

    PROPERTY float value() const { return _value; }
    PROPERTY void setValue(float value) { _renderers.SetAlpha(_value = value); }

    void SetStartToCurrentValue() override { from = _value; }
    void SetEndToCurrentValue() override { to = _value; }

    /// Whether the whole hierarchy fades, or the object's own renderer. `Begin` sets it, and so may a layout.
    PROPERTY bool includeChildren() const { return _includeChildren; }
    PROPERTY void setIncludeChildren(bool include) { _renderers.setIncludeChildren(_includeChildren = include); }
    /// The renderers that fade, looked up on first use after a `Begin`.
    const std::vector<Ref<Renderer>>& RendererList() { return _renderers.Renderers(); }

protected:
    friend struct FadeSteps;

    FadedRenderers _renderers;

    /// A value that a layout or a copy gave below 1 is shown at once: else the object drew opaque until its next fade.
    void Awake() override;

private:
    void OnUpdate(float factor, bool isFinished) override;
    void BindRenderers(const Ref<SceneObject>& go, bool includeChildren) {
        _renderers.Bind(go, _includeChildren = includeChildren);
    }

    // Both are stored, so that a layout can give them and a copy of a faded object fades on from where it stands,
    // over the same renderers.
    STORED SCRIPT_NAME("current") float _value = 1;
    STORED bool _includeChildren = false;
};

/// Fades the object that it sits on.
class SCRIPT_CLASS("Vesk.Game.Escape") TweenAlpha final : public FadeTweener {
public:
    /// Uses the object's tweener of group 0, or adds one.
    static Ref<TweenAlpha> Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren = false);
};

/// The same with dithered transparency, which `triggerout` switches off again when the run ends.
class SCRIPT_CLASS("Vesk.Game.Escape") TweenDither final : public FadeTweener {
public:
    static Ref<TweenDither> Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren = false,
                                  bool triggerout = false);

    /// Switches the materials to dithered transparency, and back to their shader's own queue.
    void StartCallback() { _renderers.StartDithering(); }
    void EndCallback() { _renderers.EndDithering(); }

private:
    friend struct FadeSteps;

    /// A value below 1 is shown dithered, as a fade out shows it.
    void Awake() override;

    /// Whether the run ends the dithering. The callback that does it is not copied, so a copy made during the run
    /// takes its own from this.
    STORED bool _endsDithering = false;
};

/// TweenDither as a plain object, which its owner steps.
class SCRIPT_CLASS("Vesk.Game.Escape") TweenDitherNoMono final : public TweenerNoMono {
public:
    float from = 1;
    float to = 1;

    PROPERTY float value() const { return _value; }
    PROPERTY void setValue(float value) { _renderers.SetAlpha(_value = value); }

    void SetStartToCurrentValue() override { from = _value; }
    void SetEndToCurrentValue() override { to = _value; }

    /// Uses `td`, or makes a new one.
    static Ref<TweenDitherNoMono> Begin(const Ref<SceneObject>& go, float duration, float alpha,
                                        bool includeChildren = false, bool triggerout = false,
                                        const Ref<TweenDitherNoMono>& td = nullptr);

    /// These four are those of the component fades.
    PROPERTY bool includeChildren() const { return _renderers.includeChildren(); }
    PROPERTY void setIncludeChildren(bool include) { _renderers.setIncludeChildren(include); }
    const std::vector<Ref<Renderer>>& RendererList() { return _renderers.Renderers(); }
    void StartCallback() { _renderers.StartDithering(); }
    void EndCallback() { _renderers.EndDithering(); }

    /// With the object that it fades, which a log line names.
    std::string ToString() const override;

private:
    friend struct FadeSteps;

    void OnUpdate(float factor, bool isFinished) override;
    void BindRenderers(const Ref<SceneObject>& go, bool includeChildren) { _renderers.Bind(go, includeChildren); }

    FadedRenderers _renderers;
    float _value = 1;
};

} // namespace Vesk

#pragma once

#include "world/fade/FadedRenderers.h"
#include "world/fade/Tweener.h"

namespace Vesk {

/// A tweener of the alpha of an object's materials.
template <class Host>
class BasicFade : public BasicTweener<Host> {
public:
    float from = 1;
    float to = 1;

    float value() const { return _value; }
    void setValue(float value) { _renderers.SetAlpha(_value = value); }

    void SetStartToCurrentValue() override { from = _value; }
    void SetEndToCurrentValue() override { to = _value; }

protected:
    /// Fades on from the current value.
    void FadeTo(const Ref<SceneObject>& go, float seconds, float alpha, bool includeChildren) {
        _renderers.Bind(go, includeChildren);
        this->Restart(seconds);
        from = _value;
        to = alpha;
        this->EndIfInstant();
    }

    /// The end of the dithering survives a later fade that does not ask for it.
    void Dither(bool untilFinished) {
        _renderers.StartDithering();
        if (untilFinished)
            this->AddFinishedCallback({&_renderers, &FadedRenderers::EndDithering});
    }

    FadedRenderers _renderers;

private:
    void OnUpdate(float factor, bool) override { setValue(Mathf::Lerp(from, to, factor)); }

    float _value = 1;
};

/// Fades the object that it sits on.
class TweenAlpha final : public BasicFade<Component> {
public:
    /// Uses the object's tweener of group 0, or adds one.
    static Ref<TweenAlpha> Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren = false);

private:
    void Awake() override { _renderers.Bind(sceneObject(), false); }
};

/// The same with dithered transparency, which `triggerout` switches off again when the run ends.
class TweenDither final : public BasicFade<Component> {
public:
    static Ref<TweenDither> Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren = false,
                                  bool triggerout = false);

private:
    void Awake() override { _renderers.Bind(sceneObject(), false); }
};

/// TweenDither as a plain object, which its owner steps.
class TweenDitherNoMono final : public BasicFade<SteppedObject> {
public:
    /// Uses `td`, or makes a new one.
    static Ref<TweenDitherNoMono> Begin(const Ref<SceneObject>& go, float duration, float alpha,
                                        bool includeChildren = false, bool triggerout = false,
                                        const Ref<TweenDitherNoMono>& td = nullptr);
};

} // namespace Vesk

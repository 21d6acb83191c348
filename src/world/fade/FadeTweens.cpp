#include "world/fade/FadeTweens.h"

#include "platform/math/Mathf.h"
#include "platform/object/Format.h"

namespace Vesk {

/// What the component and the plain fades do alike.
struct FadeSteps {
    /// Fades on from the current value. The object is bound first, since a run without a duration samples at once.
    template <class T>
    static void FadeTo(T& tween, const Ref<SceneObject>& go, float seconds, float alpha, bool includeChildren) {
        tween.BindRenderers(go, includeChildren);
        tween.Restart(seconds);
        tween.from = tween._value;
        tween.to = alpha;
        tween.EndIfInstant();
    }

    /// A fade that keeps the dithering on drops the end of it that an interrupted fade back in had asked for: else
    /// the wall, faded out again, would end its run opaque in the way. Other finished callbacks stay. A fade of no
    /// time has ended already and takes no more steps, so it ends the dithering at once when asked to: waiting for
    /// the end of its run left the object dithered for good.
    template <class T>
    static void Dither(T& tween, bool untilFinished) {
        tween._renderers.StartDithering();
        const Action endDithering{&tween._renderers, &FadedRenderers::EndDithering};
        const bool isInstant = !(tween.duration > 0);
        if (untilFinished && !isInstant)
            tween.AddFinishedCallback(endDithering);
        else
            tween.RemoveFinishedCallback(endDithering);
        if (untilFinished && isInstant)
            tween._renderers.EndDithering();
        if constexpr (std::is_same_v<T, TweenDither>)
            tween._endsDithering = untilFinished && !isInstant;
    }
};

namespace {

template <class T>
Ref<T> UngroupedTweener(SceneObject& object) {
    for (const Ref<T>& tweener : object.GetComponents<T>())
        if (tweener->tweenGroup == 0)
            return tweener;
    return object.AddComponent<T>();
}

} // namespace

void FadeTweener::Awake() {
    _renderers.Bind(sceneObject(), _includeChildren);
    // At 1, the default, the materials keep the alpha that they were authored with until a fade.
    if (_value < 1)
        setValue(_value);
}

void TweenDither::Awake() {
    FadeTweener::Awake();
    if (value() < 1)
        StartCallback();
    if (_endsDithering && enabled())
        AddFinishedCallback({&_renderers, &FadedRenderers::EndDithering});
}

void FadeTweener::OnUpdate(float factor, bool) {
    setValue(Mathf::Lerp(from, to, factor));
}

void TweenDitherNoMono::OnUpdate(float factor, bool) {
    setValue(Mathf::Lerp(from, to, factor));
}

std::string TweenDitherNoMono::ToString() const {
    const Ref<SceneObject>& object = _renderers.object();
    return object ? Format("{0} of {1}", GetType(), object->ToString()) : TweenerNoMono::ToString();
}

Ref<TweenAlpha> TweenAlpha::Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren) {
    Ref<TweenAlpha> tween = UngroupedTweener<TweenAlpha>(*go);
    FadeSteps::FadeTo(*tween, go, duration, alpha, includeChildren);
    return tween;
}

Ref<TweenDither> TweenDither::Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren,
                                    bool triggerout) {
    Ref<TweenDither> tween = UngroupedTweener<TweenDither>(*go);
    FadeSteps::FadeTo(*tween, go, duration, alpha, includeChildren);
    FadeSteps::Dither(*tween, triggerout);
    return tween;
}

Ref<TweenDitherNoMono> TweenDitherNoMono::Begin(const Ref<SceneObject>& go, float duration, float alpha,
                                                bool includeChildren, bool triggerout,
                                                const Ref<TweenDitherNoMono>& td) {
    Ref<TweenDitherNoMono> tween = td ? td : New<TweenDitherNoMono>();
    FadeSteps::FadeTo(*tween, go, duration, alpha, includeChildren);
    FadeSteps::Dither(*tween, triggerout);
    return tween;
}

} // namespace Vesk

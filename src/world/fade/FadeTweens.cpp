#include "world/fade/FadeTweens.h"

namespace Vesk {
namespace {

template <class T>
Ref<T> UngroupedTweener(SceneObject& object) {
    for (const Ref<T>& tweener : object.GetComponents<T>())
        if (tweener->tweenGroup == 0)
            return tweener;
    return object.AddComponent<T>();
}

} // namespace

Ref<TweenAlpha> TweenAlpha::Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren) {
    const Ref<TweenAlpha> tween = UngroupedTweener<TweenAlpha>(*go);
    tween->FadeTo(go, duration, alpha, includeChildren);
    return tween;
}

Ref<TweenDither> TweenDither::Begin(const Ref<SceneObject>& go, float duration, float alpha, bool includeChildren,
                                    bool triggerout) {
    const Ref<TweenDither> tween = UngroupedTweener<TweenDither>(*go);
    tween->FadeTo(go, duration, alpha, includeChildren);
    tween->Dither(triggerout);
    return tween;
}

Ref<TweenDitherNoMono> TweenDitherNoMono::Begin(const Ref<SceneObject>& go, float duration, float alpha,
                                                bool includeChildren, bool triggerout,
                                                const Ref<TweenDitherNoMono>& td) {
    const Ref<TweenDitherNoMono> tween = td ? td : New<TweenDitherNoMono>();
    tween->FadeTo(go, duration, alpha, includeChildren);
    tween->Dither(triggerout);
    return tween;
}

} // namespace Vesk

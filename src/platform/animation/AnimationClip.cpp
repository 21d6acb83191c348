#include "platform/animation/AnimationClip.h"

#include "platform/math/Mathf.h"

namespace Vesk {

void AnimationClip::AddCurve(std::string path, std::string component, std::string property,
                             const Ref<AnimationCurve>& curve) {
    const Ref<ClipCurve> added = New<ClipCurve>();
    static_cast<AnimationCurve&>(*added) = *curve;
    added->path = std::move(path);
    added->component = std::move(component);
    added->property = std::move(property);
    _curves.push_back(added);
    OnFieldsLoaded();
}

float AnimationClip::Wrap(float time) const {
    if (!isLooping() || _length <= 0 || (time >= 0 && time <= _length))
        return Mathf::Clamp(time, 0.0f, _length);
    return wrapMode == WrapMode::Loop ? Mathf::Repeat(time, _length) : Mathf::PingPong(time, _length);
}

void AnimationClip::OnFieldsLoaded() {
    std::erase(_curves, nullptr);
    for (const Ref<ClipCurve>& curve : _curves)
        if (!curve->keys.empty())
            _length = std::max(_length, curve->keys.back().time);
}

} // namespace Vesk

#include "platform/animation/AnimationClip.h"

#include "platform/math/Mathf.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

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
    for (const Ref<ClipCurve>& curve : _curves) {
        // A curve is only evaluated right, and the clip's length is only its latest key, with the keys in the order
        // of their times; content may list them otherwise.
        if (curve->SortKeys())
            Console::LogWarning(Format("{0} lists the keys of its curve {1} {2} out of the order of their times; they "
                                       "are put in order",
                                       ToString(), curve->path, curve->property));
        if (!curve->keys.empty())
            _length = std::max(_length, curve->keys.back().time);
    }
}

} // namespace Vesk

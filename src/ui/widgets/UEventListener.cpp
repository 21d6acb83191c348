#include "ui/widgets/UEventListener.h"

#include "platform/scene/SceneObject.h"

namespace Vesk {

Ref<UEventListener> UEventListener::Get(const Ref<SceneObject>& object) {
    if (!object)
        throw ArgumentError("UEventListener.Get needs an object");
    return object->GetOrAddComponent<UEventListener>();
}

} // namespace Vesk

/*
 * Stores local poses by the instance id of their transform, and gives back the stored one, or none
 * for an unknown id.
 */
#include "ui_presentation/motion/UIMGSystem.h"

#include "platform/object/Containers.h"

namespace Vesk {

void UIMGSystem::AddElementData(const targetTran& target) {
    if (target.transform)
        elementDataDict[target.transform->GetInstanceID()] = ExChgElementData(target.transform);
}

Ref<UIMGElementData> UIMGSystem::ExChgElementData(const Ref<Transform>& target) const {
    Ref<UIMGElementData> data = New<UIMGElementData>();
    // The values are copied into a new object, so moving the target later leaves the snapshot
    // unchanged.
    data->position = target->localPosition();
    data->scale = target->localScale();
    data->rotation = target->localRotation();
    return data;
}

Ref<UIMGElementData> UIMGSystem::GetElementData(int insID) const {
    const Ref<UIMGElementData>* data = FindValue(elementDataDict, insID);
    return data ? *data : nullptr;
}

} // namespace Vesk

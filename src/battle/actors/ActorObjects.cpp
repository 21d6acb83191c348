/*
 * Creates and destroys plain scene objects for actors, keeps one shared root for parked parts, and
 * walks transform trees by recursion.
 */
#include "battle/actors/ActorObjects.h"

#include "core/game/UMainData.h"

namespace Vesk::ActorObjects {

Ref<SceneObject> TakeEmpty() {
    return SceneObject::Create("GameObject");
}

void GiveBack(const Ref<SceneObject>& object) {
    if (object)
        DestroyImmediate(object);
}

Ref<Transform> ParkingRoot() {
    static Ref<SceneObject> root;
    if (!root) {
        root = SceneObject::Create("parking");
        root->transform()->SetParent(UMainData::keepme_tr());
        root->transform()->setPosition({-10000, -10000, -10000});
        // An inactive parent keeps all that is parented below it inactive, whatever its own flag.
        root->SetActive(false);
    }
    return root->transform();
}

void ApplyLayer(const Ref<Transform>& root, int layer) {
    const Ref<SceneObject> object = root->sceneObject();
    object->setLayer(layer);
    for (int i = root->childCount() - 1; i >= 0; --i)
        ApplyLayer(root->GetChild(i), layer);
}

Ref<Transform> FindTr(const Ref<Transform>& root, std::string_view name) {
    if (root->sceneObject()->name() == name)
        return root;
    Ref<Transform> found;
    // There is no early exit: with two matching children the second overwrites the first. Nothing
    // below a match is searched.
    for (int i = 0; i < root->childCount(); ++i)
        if (Ref<Transform> deeper = FindTr(root->GetChild(i), name))
            found = deeper;
    return found;
}

} // namespace Vesk::ActorObjects

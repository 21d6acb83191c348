#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk::ActorObjects {

// Where the actors get their empty objects and search their trees.

/// An empty, active object that the caller places.
Ref<SceneObject> TakeEmpty();
/// Takes back an object that the actor no longer uses. It must have no children.
void GiveBack(const Ref<SceneObject>& object);
/// Where detached parts wait, out of sight.
Ref<Transform> ParkingRoot();
/// Sets the layer on the object and all below it.
void ApplyLayer(const Ref<Transform>& root, int layer);
/// `root` when it has the name, else the last match of a pre-order walk.
Ref<Transform> FindTr(const Ref<Transform>& root, std::string_view name);

} // namespace Vesk::ActorObjects

#pragma once

#include "platform/object/Object.h"

#include <vector>

namespace Vesk {

class SceneObject;

/// The children of an object, or the roots of a scene, in their order. One that goes from near the front leaves its
/// place empty until the list is next looked at, so that destroying thousands of siblings from the first on costs
/// their count and not its square; everything that reads the list sees it whole and without gaps.
class SiblingList {
public:
    const std::vector<Ref<SceneObject>>& items() const;
    /// For changes of order; the list is whole while it is edited.
    std::vector<Ref<SceneObject>>& Edit();
    void Add(Ref<SceneObject> object);
    /// Nothing when the object is not in the list.
    void Remove(const SceneObject* object);
    std::vector<Ref<SceneObject>> TakeAll();

private:
    void Close() const;

    mutable std::vector<Ref<SceneObject>> _items;
    mutable size_t _gaps = 0;
    /// No object stands before it.
    mutable size_t _front = 0;
};

} // namespace Vesk

#pragma once

#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/scene/ManualFrames.h"

namespace Vesk::Testing {

/// An overlay that takes pointers, and whose units are pixels.
inline Ref<SceneObject> MakeCanvas(std::string name = "Canvas") {
    const Ref<SceneObject> root = SceneObject::Create(std::move(name));
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasRaycaster>();
    root->AddComponent<EventSystem>();
    return root;
}

/// A child with that component, at a rectangle measured from its parent's lower left corner.
template <class T>
Ref<T> AddElement(const Ref<SceneObject>& parent, std::string name, Rect area = {0, 0, 100, 100}) {
    const Ref<SceneObject> object = SceneObject::Create(std::move(name));
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetParent(parent->transform(), false);
    rect->setAnchorMin({});
    rect->setAnchorMax({});
    rect->setSizeDelta(area.size());
    rect->setAnchoredPosition(area.center());
    return object->GetOrAddComponent<T>();
}

inline void Tap(Vector2 position) {
    InputFeed::Press(0, position);
    InputFeed::Release(0);
    StepFrames(3);
}

} // namespace Vesk::Testing

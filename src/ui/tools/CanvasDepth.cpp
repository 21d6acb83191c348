/*
 * Compares the wanted layer and order with the last applied pair each frame and acts only on a
 * difference. UI gets a canvas of its own that overrides sorting; other branches have each
 * renderer stamped by `SortRenderers`, which needs no component and also serves callers outside.
 */
#include "ui/tools/CanvasDepth.h"

#include "core/logging/ZLogger.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/SortingLayers.h"
#include "platform/graphics/Renderer.h"

namespace Vesk {

void CanvasDepth::SetLayerAndOrder(std::string layerName, int orderInLayer, bool isUI) {
    sortingLayerName = std::move(layerName);
    order = orderInLayer;
    this->isUI = isUI;
    if (owner().activeInHierarchy())
        Update();
}

void CanvasDepth::Update() {
    // `_order` starts at INT32_MIN, so the first call goes on even with order 0 on "Default".
    if (order == _order && sortingLayerName == _sortingLayerName)
        return;
    _order = order;
    _sortingLayerName = sortingLayerName;
    // Else a view meant to stay on top is drawn among the rest without a word.
    if (!SortingLayers::Exists(sortingLayerName))
        ZLogger::Error(
            "[CanvasDepth] {0} asks for the sorting layer \"{1}\", which does not exist: it is drawn on Default",
            owner().name(), sortingLayerName);
    if (!isUI)
        return SortRenderers(owner(), sortingLayerName, order);

    Ref<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas) {
        canvas = owner().AddComponent<Canvas>();
        // Graphics under a nested canvas are hit through that canvas's own raycaster; without one
        // its buttons would get no clicks.
        owner().AddComponent<CanvasRaycaster>();
    }
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    canvas->setSortingLayerName(sortingLayerName);
}

void CanvasDepth::SortRenderers(const SceneObject& root, const std::string& layerName, int orderInLayer) {
    const int layer = SortingLayers::NameToID(layerName);
    for (const Ref<Renderer>& renderer : root.GetComponentsInChildren<Renderer>(true)) {
        renderer->sortingOrder = orderInLayer;
        renderer->sortingLayerID = layer;
    }
}

} // namespace Vesk

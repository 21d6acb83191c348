#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// Keeps a branch on a sorting layer and order: UI as a canvas that sorts by itself, anything else renderer by
/// renderer.
class SCRIPT_CLASS("Brenn.Plugins.UI") CanvasDepth final : public Component {
public:
    int order = 0;
    std::string sortingLayerName = "Default";
    /// A change of this alone takes effect with the next change of the other two.
    bool isUI = true;

    /// Takes effect at once on an active object, and otherwise in its first frame.
    void SetLayerAndOrder(std::string layerName, int orderInLayer, bool isUI);

    /// Applies a changed layer or order.
    void Update() override;

    /// Gives every renderer on the object and below it, inactive ones too, the layer and order.
    NO_SCRIPT static void SortRenderers(const SceneObject& root, const std::string& layerName, int orderInLayer);

private:
    int _order = INT32_MIN;
    std::string _sortingLayerName = "Default";
};

} // namespace Vesk

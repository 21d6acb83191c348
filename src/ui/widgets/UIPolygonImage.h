#pragma once

#include "platform/canvas/Image.h"

namespace Vesk {

/// A sprite drawn as a rectangle with round corners, inset from each side of its rectangle.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIPolygonImage final : public Image {
public:
    static constexpr int MinTriangleNum = 1;
    static constexpr int MaxTriangleNum = 20;

    float Radius = 0;
    float MaskRightWidth = 0;
    float MaskLeftWidth = 0;
    float MaskUpWidth = 0;
    float MaskDownWidth = 0;
    /// Triangles in each corner, kept within the two limits when drawn.
    int TriangleNum = 1;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
};

/// An image that tells a mask shader where its quad lies inside its rectangle, through the second coordinate set.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIMaskImage final : public Image {
public:
    float maskOffectRight = 1;
    float maskOffectLeft = 0;
    float maskOffectUp = 1;
    float maskOffectDown = 0;

protected:
    void OnEnable() override;
    void OnPopulateMesh(UIMesh& mesh) override;
    void UpdateMaterial() override;
};

} // namespace Vesk

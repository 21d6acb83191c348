#pragma once

#include "platform/canvas/Graphic.h"

namespace Vesk {

/// A polyline of a given half-width with round caps, measured from its rectangle's lower left corner. Joints are
/// narrower than straight runs, as the layouts were drawn with.
class SCRIPT_CLASS("Brenn.Plugins.UI") UILineRenderer final : public Graphic {
public:
    /// Half the line's width, in units.
    float thickness = 0.015f;
    bool endCap = true;
    /// The points are shares of the rectangle's size.
    bool scale = true;

    /// Needs at least two points; fewer are refused with a warning. Until then the line draws nothing.
    void SetPositions(const std::vector<Vector2>& points);
    std::vector<Vector2> GetPositions() const { return _positions; }
    /// After scaling.
    Vector2 GetFirstPosition() const { return _startPoint; }
    Vector2 GetLastPosition() const { return _endPoint; }

    Vector2 OffsetFromPivot(Vector2 point) const;
    static Vector2 Rotate90(Vector2 v) { return {-v.y, v.x}; }
    static Vector2 Rotate(Vector2 v, float radians);
    Vector2 Scale(Vector2 point) const;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void OnFieldsLoaded() override;
    /// The offset vertices and the end points, from the points and the rectangle's present size.
    void Layout();
    void AddCap(UIMesh& mesh, Vector2 centre, Vector2 edge) const;

    int _resolution = 0;
    // Stored, so that a layout can give the points and a copy of a line that a script drew draws it too.
    STORED std::vector<Vector2> _positions;
    Vector2 _startPoint;
    Vector2 _endPoint;
    int _endCapResolution = 16;
    std::vector<Vector2> _vertexPositions;
};

} // namespace Vesk

#pragma once

#include "platform/graphics/Renderer.h"

namespace Vesk {

/// Draws a ribbon through a list of points, turned towards the camera. Its texture is stretched along it.
class SCRIPT_CLASS("Stage") LineRenderer : public Renderer {
public:
    LineRenderer() { SkipFrameCalls(); }

    PROPERTY int positionCount() const { return int(_positions.size()); }
    /// Throws Error, naming the count, when there is no memory for that many.
    PROPERTY void setPositionCount(int count);
    Vector3 GetPosition(int index) const { return At(_positions, index); }
    void SetPosition(int index, Vector3 position) { At(_positions, index) = position; }
    /// Sets as many as there are room for.
    void SetPositions(const std::vector<Vector3>& positions);

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();

    NO_SCRIPT Bounds bounds() const override;
    NO_SCRIPT void SubmitDraws(const Camera& camera, DrawList& draws) override;

protected:
    /// For a line that moves its own points each frame.
    struct Animated {};
    explicit LineRenderer(Animated) {}

    STORED std::vector<Vector3> _positions;

private:
    Vector3 WorldPoint(int index) const;

    Ref<Mesh> _ribbon;
};

} // namespace Vesk

/*
 * Turns a list of points into a strip of triangles that faces the camera. SubmitDraws places a
 * rung of two vertices at each point in shared scratch lists, then copies them into the line's own
 * mesh and submits that. WorldPoint has already moved the points to world space, so the mesh is
 * drawn with the identity matrix.
 */
#include "platform/graphics/LineRenderer.h"

#include "platform/graphics/Camera.h"
#include "platform/graphics/ScratchMesh.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

/// Scratch lists that every line reuses.
struct Ribbon : ScratchMesh {
    void AddRung(Vector3 center, Vector3 halfWidth, Color color, float along) {
        // The corners count from the size before this rung is added, so this must come first. The
        // second rung, at size 2, adds triangles 0, 1, 3 and 0, 3, 2.
        if (!vertices.empty())
            for (const int corner : {-2, -1, 1, -2, 1, 0})
                triangles.push_back(int(vertices.size()) + corner);
        vertices.insert(vertices.end(), {center - halfWidth, center + halfWidth});
        colors.insert(colors.end(), 2, color);
        uv.insert(uv.end(), {{along, 0}, {along, 1}});
    }
} ribbon;

} // namespace

void LineRenderer::setPositionCount(int count) {
    try {
        _positions.resize(size_t(std::max(count, 0)));
    } catch (const std::bad_alloc&) {
        throw Error(Format("A line cannot hold {0} points: there is not enough memory for them", count));
    }
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    std::copy_n(positions.begin(), std::min(positions.size(), _positions.size()), _positions.begin());
}

Bounds LineRenderer::bounds() const {
    Bounds box(_positions.empty() ? transform()->position() : WorldPoint(0), {});
    for (int i = 1; i < positionCount(); ++i)
        box.Encapsulate(WorldPoint(i));
    // The ribbon turns with the camera, so half the greater width is added on every axis.
    box.extents += Vector3::one() * std::abs(std::max(startWidth, endWidth) * widthMultiplier / 2);
    return box;
}

void LineRenderer::SubmitDraws(const Camera& camera, DrawList& draws) {
    // A single open point would also make `last` zero, and `along` divides by it.
    if (positionCount() < 2)
        return;

    const Transform& eye = *camera.transform();
    // A loop needs one more rung to close: 4 points give rungs 0 to 4, the last on point 0.
    const int last = loop ? positionCount() : positionCount() - 1;
    ribbon.Clear();
    for (int i = 0; i <= last; ++i) {
        const Vector3 point = WorldPoint(i);
        const Vector3 direction = WorldPoint(i + 1) - WorldPoint(i - 1);
        const Vector3 sight = camera.orthographic ? eye.forward() : point - eye.position();
        const float along = float(i) / float(last);
        const float width = Mathf::Lerp(startWidth, endWidth, along) * widthMultiplier;
        ribbon.AddRung(point, Vector3::Cross(sight, direction).normalized() * (width / 2),
                       Color::Lerp(startColor, endColor, along), along);
    }

    ribbon.CopyTo(_ribbon);
    SubmitMesh(_ribbon, Matrix4x4::identity(), draws);
}

Vector3 LineRenderer::WorldPoint(int index) const {
    const int count = positionCount();
    // Adding `count` keeps the remainder from going negative: of 4 points in a loop, -1 is point 3
    // and 5 is point 1.
    const Vector3 point = _positions[loop ? (index + count) % count : std::clamp(index, 0, count - 1)];
    return useWorldSpace ? point : transform()->TransformPoint(point);
}

} // namespace Vesk

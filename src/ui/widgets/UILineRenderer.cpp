#include "ui/widgets/UILineRenderer.h"

#include "core/logging/ZLogger.h"

namespace Vesk {

Vector2 UILineRenderer::Rotate(Vector2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vector2 UILineRenderer::Scale(Vector2 point) const {
    return Vector2::Scale(point, rectTransform()->rect().size());
}

Vector2 UILineRenderer::OffsetFromPivot(Vector2 point) const {
    return point - Vector2::Scale(rectTransform()->pivot(), rectTransform()->rect().size());
}

void UILineRenderer::OnFieldsLoaded() {
    Graphic::OnFieldsLoaded();
    // The line is built from the points, which a layout's or a copy's fields give without building it.
    if (!_positions.empty())
        SetPositions(std::vector<Vector2>(_positions));
}

void UILineRenderer::SetPositions(const std::vector<Vector2>& points) {
    if (points.size() < 2) {
        ZLogger::Warning("Poitions array must have at least 2 elements");
        return;
    }
    _resolution = static_cast<int>(points.size());
    _positions = points;
    Layout();
    SetVerticesDirty();
}

void UILineRenderer::Layout() {
    std::vector<Vector2> scaled = _positions;
    if (scale)
        for (Vector2& point : scaled)
            point = Scale(point);
    const int n = static_cast<int>(scaled.size());
    // Segment s runs from point s to point s + 1. A repeated point makes a segment of no length and no direction, which
    // takes the direction of the nearest one before it, or else after it; with none the line pinched to nothing there
    // and lost its cap.
    std::vector<Vector2> perpendiculars(size_t(n - 1));
    for (int s = 0; s + 1 < n; ++s)
        perpendiculars[size_t(s)] = Rotate90((scaled[size_t(s) + 1] - scaled[size_t(s)]).normalized());
    for (size_t s = 1; s < perpendiculars.size(); ++s)
        if (perpendiculars[s] == Vector2::zero())
            perpendiculars[s] = perpendiculars[s - 1];
    for (size_t s = perpendiculars.size() - 1; s-- > 0;)
        if (perpendiculars[s] == Vector2::zero())
            perpendiculars[s] = perpendiculars[s + 1];
    _vertexPositions.assign(2 * n, {});
    for (int i = 0; i < n; ++i) {
        const int a = std::max(i - 1, 0), b = std::min(i + 1, n - 1);
        const Vector2 normal = (perpendiculars[size_t(a)] + perpendiculars[size_t(b - 1)]) * 0.5f;
        _vertexPositions[2 * i] = scaled[i] + normal * thickness;
        _vertexPositions[2 * i + 1] = scaled[i] - normal * thickness;
    }
    _startPoint = scaled.front();
    _endPoint = scaled.back();
}

void UILineRenderer::AddCap(UIMesh& mesh, Vector2 centre, Vector2 edge) const {
    const auto start = static_cast<uint32_t>(mesh.vertices.size());
    const Color32 shade(color());
    mesh.vertices.push_back({.position = OffsetFromPivot(centre).WithZ(), .color = shade});
    for (int i = 0; i < _endCapResolution; ++i) {
        const float angle = -Mathf::PI * static_cast<float>(i) / static_cast<float>(_endCapResolution - 1);
        mesh.vertices.push_back(
            {.position = OffsetFromPivot(centre + Rotate(edge - centre, angle)).WithZ(), .color = shade});
    }
    for (uint32_t j = 0; j + 2 < static_cast<uint32_t>(_endCapResolution) + 1; ++j)
        mesh.indices.insert(mesh.indices.end(), {start, start + j + 1, start + j + 2});
}

void UILineRenderer::OnPopulateMesh(UIMesh& mesh) {
    // No line until it has its points.
    if (_positions.size() < 2)
        return;
    // Points that are shares of the rectangle follow it when it is resized, as the mesh is rebuilt then.
    Layout();
    const int n = static_cast<int>(_vertexPositions.size() / 2);
    if (endCap)
        AddCap(mesh, _startPoint, _vertexPositions[1]);
    auto b = static_cast<uint32_t>(mesh.vertices.size());
    const Color32 shade(color());
    for (const Vector2 vertex : _vertexPositions)
        mesh.vertices.push_back({.position = OffsetFromPivot(vertex).WithZ(), .color = shade});
    for (int i = 0; i + 1 < n; ++i, b += 2)
        mesh.indices.insert(mesh.indices.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
    if (endCap)
        AddCap(mesh, _endPoint, _vertexPositions[2 * n - 2]);
}

} // namespace Vesk

#include "platform/physics/TerrainData.h"

namespace Vesk {

float TerrainData::SampleHeight(float x, float z) const {
    if (_heights.empty())
        return 0;
    const auto locate = [](float fraction, int count) {
        const float position = Mathf::Clamp01(fraction) * static_cast<float>(count - 1);
        const int cell = std::min(Mathf::ToInt(position), count - 2);
        return std::pair(cell, position - static_cast<float>(cell));
    };
    const auto [column, u] = locate(x / _size.x, columns());
    const auto [row, v] = locate(z / _size.z, rows());

    // Each cell is two triangles split from its corner at the origin to the one across, as its collider makes them,
    // so that a height sampled here is the one that a ray down onto the field finds.
    const float origin = GetHeight(column, row);
    const float across = GetHeight(column + 1, row + 1);
    if (u >= v)
        return origin + (GetHeight(column + 1, row) - origin) * u + (across - GetHeight(column + 1, row)) * v;
    return origin + (across - GetHeight(column, row + 1)) * u + (GetHeight(column, row + 1) - origin) * v;
}

void TerrainData::OnFieldsLoaded() {
    const auto isWhole = [this](const std::vector<float>& row) { return std::ssize(row) == columns(); };
    if (!_heights.empty() && (rows() < 2 || columns() < 2 || !std::ranges::all_of(_heights, isWhole)))
        throw ArgumentError("The heights of a terrain are at least two rows of one length, which is at least two");
}

} // namespace Vesk

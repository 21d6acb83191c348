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

    // Each cell is two triangles, as rays see it, split from its +X corner to its +Z corner.
    const float alongX = GetHeight(column + 1, row);
    const float alongZ = GetHeight(column, row + 1);
    if (u + v <= 1)
        return GetHeight(column, row) * (1 - u - v) + alongX * u + alongZ * v;
    return GetHeight(column + 1, row + 1) * (u + v - 1) + alongX * (1 - v) + alongZ * (1 - u);
}

void TerrainData::OnFieldsLoaded() {
    const auto isWhole = [this](const std::vector<float>& row) { return std::ssize(row) == columns(); };
    if (!_heights.empty() && (rows() < 2 || columns() < 2 || !std::ranges::all_of(_heights, isWhole)))
        throw ArgumentError("The heights of a terrain are at least two rows of one length, which is at least two");
}

} // namespace Vesk

#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// A height field. It reaches from its origin to `size` along X and Z.
class SCRIPT_CLASS("Stage") TerrainData final : public Asset {
public:
    PROPERTY Vector3 size() const { return _size; }
    /// The number of samples along X and along Z; 0 when there are none.
    PROPERTY int columns() const { return _heights.empty() ? 0 : static_cast<int>(_heights.front().size()); }
    PROPERTY int rows() const { return static_cast<int>(_heights.size()); }

    /// In units, at a sample. Throws outside the field.
    float GetHeight(int column, int row) const { return At(At(_heights, row), column) * _size.y; }
    /// In units, at a point given in units from the origin. Beyond an edge it is the height of the edge.
    float SampleHeight(float x, float z) const;

    void OnFieldsLoaded() override;

private:
    STORED Vector3 _size = Vector3::one();
    /// Rows along Z of samples along X, as fractions of `size.y`.
    STORED std::vector<std::vector<float>> _heights;
};

} // namespace Vesk

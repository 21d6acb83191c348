#pragma once

#include "platform/physics/TerrainData.h"
#include "platform/scene/Transform.h"

namespace Vesk {

/// A height field whose origin is its object's position. It neither turns nor scales.
class SCRIPT_CLASS("Stage") Terrain final : public Component {
public:
    Terrain() { SkipFrameCalls(); }

    Ref<TerrainData> terrainData;

    /// The height above the terrain's origin at a world position; 0 without data.
    float SampleHeight(Vector3 worldPosition) const {
        const Vector3 local = worldPosition - transform()->position();
        return terrainData ? terrainData->SampleHeight(local.x, local.z) : 0;
    }
};

} // namespace Vesk

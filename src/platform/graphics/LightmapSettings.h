#pragma once

#include "platform/graphics/Texture2D.h"

namespace Vesk {

/// The textures of one baked lightmap.
class SCRIPT_CLASS("Stage") LightmapData final : public Record {
public:
    LightmapData() = default;

    Ref<Texture2D> lightmapColor;
    Ref<Texture2D> lightmapDir;
    Ref<Texture2D> shadowMask;
};

enum class SCRIPT_CLASS("Stage") LightmapsMode { NonDirectional, CombinedDirectional };

/// The lightmaps that `Renderer::lightmapIndex` counts in.
class SCRIPT_CLASS("Stage") LightmapSettings {
public:
    static inline std::vector<Ref<LightmapData>> lightmaps;
    static inline LightmapsMode lightmapsMode = LightmapsMode::NonDirectional;
};

} // namespace Vesk

#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

// The values of these are stored in scenes and profiles, so they never change.

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") Antialiasing {
    None = 0,
    FastApproximateAntialiasing = 1,
    MutilSamplerAntialiasing2x = 2,
    MutilSamplerAntialiasing4x = 3
};

/// How a frame's render size is chosen: fixed at 1920 by 1080, at most 1080 lines and scaled, or the screen's.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") RenderScaleMode {
    StandarRenderScale = 0,
    LightWeightRenderScale = 1,
    SourceRenderScale = 2
};

/// `MultiRenderTarget` adds a second, single-channel colour output; `NomralNoBindMS` is the form a capture renders in.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") RenderTargetMode {
    Nomral = 0,
    NomralNoBindMS = 1,
    MultiRenderTarget = 2
};

/// Where a frame's depth texture comes from: nowhere, the camera's own depth texture, or the pipeline's depth target.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") RenderDepthMode { None = 0, NativeDepth = 1, UltraDepth = 2 };

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraShadowMode {
    None = 0,
    CastShadow = 1,
    CacheScreenSpaceShadow = 2,
    Mix = 3
};

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") SoftShadowMode { PCFVogel = 0, PCF5X5 = 1 };

/// The size of a hidden camera's texture. `Height` is the highest.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") CameraTextureQulity { Low = 0, Middle = 1, Height = 2 };

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraFogMode { None = 0, WarFog = 1, Default = 2 };

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") CameraTextureSquareSize { Small = 0, Medium = 1, Large = 2 };

/// The kinds of texture that the hidden cameras of the scene passes draw into.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraRPTextureFormat {
    ShadowTexture = 0,
    ReflectionTexture = 1,
    WarFogTexture = 2
};

/// The mesh of a full-screen draw. The triangle has no texture coordinates.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") FullScreenMesh { Triangle = 0, Quad = 1 };

} // namespace Vesk

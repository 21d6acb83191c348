#pragma once

#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/Type.h"
#include "render/core/PropertySheet.h"
#include "render/core/UltraRenderEnums.h"

#include <optional>

namespace Vesk {

class PostEffectProfile;
class PostEffectVolume;
struct PostEffectAttributes;

/// The toolbox of the pipeline and its passes: its shader names, shared textures, meshes and copy materials, the
/// full-screen draws with their load rules, the output pass, and small numeric and mesh helpers. Draws only record.
class UltraRuntimeUtilities {
public:
    static constexpr std::string_view uberShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Uber";
    static constexpr std::string_view bloomShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Bloom";
    static constexpr std::string_view lut2DBakerShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Lut2DBaker";
    static constexpr std::string_view blurShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Blur";
    static constexpr std::string_view warFogEyeShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_WarFogEye";
    static constexpr std::string_view extraDrawShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_ExtraDraw";
    static constexpr std::string_view calibrationShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Calibration";
    static constexpr std::string_view shadowShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Shadow";
    static constexpr std::string_view lightCullingShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_LightCulling";
    static constexpr std::string_view toonAnimPostVolumeShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_ToonAnimPostVolume";
    static constexpr std::string_view depthOfFieldShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_DepthOfField";
    static constexpr std::string_view occlusionShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Occlusion";
    static constexpr std::string_view lightMeterShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_LightMeter";
    static constexpr std::string_view histogramCollectShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_HistogramCollect";
    static constexpr std::string_view copyShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_Copy";
    static constexpr std::string_view copyStdShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_CopyStd";
    /// The global keyword under which the depth-reading shaders take the pipeline's own depth copy.
    static constexpr std::string_view ultraDepthKeyword = "Lumo_DEPETH";

    /// Levels of the capture blur.
    static constexpr int kMaxPyramidSize = 16;

    // Made on first use and kept; a look-up that found nothing is tried again next time.
    PATCHABLE static Ref<Shader> shadowCasterShader();
    PATCHABLE static Ref<Shader> relfectionCasterShader();
    PATCHABLE static const Ref<Texture2D>& whiteTexture();
    PATCHABLE static const Ref<Texture2D>& transparentTexture();
    /// Covers clip space with one triangle, which has no texture coordinates.
    PATCHABLE static const Ref<Mesh>& fullScreenTriangle();
    /// Covers clip space with two triangles and texture coordinates from 0 to 1.
    PATCHABLE static const Ref<Mesh>& fullScreenQuad();
    PATCHABLE static Ref<Material> copyMaterial();
    PATCHABLE static Ref<Material> copyStdMaterial();
    PATCHABLE static Ref<PropertySheet> copySheet();
    PATCHABLE static Ref<PropertySheet> copyStdSheet();

    using Viewport = std::optional<Rect>;

    PATCHABLE static void SetRenderTargetWithLoadStoreAction(CommandBuffer& buffer, const RenderTargetId& target,
                                                             LoadAction load, StoreAction store);
    PATCHABLE static void SetRenderTargetWithLoadStoreAction(CommandBuffer& buffer, const RenderTargetId& color,
                                                             LoadAction colorLoad, StoreAction colorStore,
                                                             const RenderTargetId& depth, LoadAction depthLoad,
                                                             StoreAction depthStore);

    /// Draws the source into the destination with the copy material, as "_MainTex". With a viewport only that part
    /// changes; `clear` clears colour and depth to transparent black first.
    PATCHABLE static void BlitFullscreenTriangle(CommandBuffer& buffer, const RenderTargetId& source,
                                                 const RenderTargetId& destination, bool clear, Viewport viewport);
    /// The same with a sheet's material, pass and values, on either mesh. Clears only when `load` is Clear.
    PATCHABLE static void BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                             const RenderTargetId& destination, const PropertySheet& sheet, int pass,
                                             FullScreenMesh mesh, LoadAction load, Viewport viewport);
    PATCHABLE static void BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                             const RenderTargetId& destination, const PropertySheet& sheet, int pass,
                                             FullScreenMesh mesh, bool clear = false, Viewport viewport = std::nullopt);
    /// With a depth target of its own.
    PATCHABLE static void BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                             const RenderTargetId& destination, const RenderTargetId& depth,
                                             const PropertySheet& sheet, int pass, FullScreenMesh mesh, bool clear,
                                             Viewport viewport);
    /// Into several colour targets at once.
    PATCHABLE static void BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                             std::span<const RenderTargetId> destinations, const RenderTargetId& depth,
                                             const PropertySheet& sheet, int pass, FullScreenMesh mesh, bool clear,
                                             Viewport viewport);
    /// The drawing layer's own blit, which also converts formats.
    PATCHABLE static void BuiltinBlit(CommandBuffer& buffer, const RenderTargetId& source,
                                      const RenderTargetId& destination);
    PATCHABLE static void BuiltinBlit(CommandBuffer& buffer, const RenderTargetId& source,
                                      const RenderTargetId& destination, const Ref<Material>& material, int pass);

    /// "_UVTransform": (1, 1, 0, 0) unflipped, else the device's default.
    PATCHABLE static void ApplyFlip(bool flip, MaterialPropertyBlock& block);
    /// Texture rows start at the bottom here, so there is nothing to undo.
    PATCHABLE static void ApplyDefaultFlip(MaterialPropertyBlock& block);
    /// The frame's output pass; FXAA switches the sheet's keyword "FXAA" on.
    PATCHABLE static void ApplyAntialiasing(CommandBuffer& buffer, Antialiasing mode, const RenderTargetId& source,
                                            const RenderTargetId& destination, PropertySheet& sheet, int pass);

    /// Rows: the camera-relative vectors to the far plane's bottom left, bottom right, top left and top right.
    PATCHABLE static Matrix4x4 GetViewPortRay(const Camera& camera);

    PATCHABLE static bool isLinearColorSpace();
    /// The setting "graphics.androidOpenGL": the device is an Android one drawing with OpenGL, whose compute the
    /// debugger's monitors do not trust. Apart from "graphics.mobilePlatform", which only says that it is a phone.
    PATCHABLE static bool isAndroidOpenGL();
    /// The setting "graphics.mobilePlatform": the device is a phone or tablet, whatever its drawing layer is.
    PATCHABLE static bool isMobilePlatform();
    /// R11F_G11F_B10F where the device draws into it, else the default HDR format.
    PATCHABLE static RenderTextureFormat defaultHDRRenderTextureFormat();
    PATCHABLE static bool IsFloatingPointFormat(RenderTextureFormat format);

    static float Exp2(float x) { return std::exp(x * 0.6931472f); }
    /// The radical inverse of the index. Throws ArgumentError for a radix below 2 unless the index is 0.
    PATCHABLE static float GetHaltonSeq(int index, int radix);

    /// Destroys an object unless it is none.
    static void Destroy(const Ref<EngineObject>& object) {
        if (object)
            DestroyImmediate(object);
    }
    /// Destroys the profile, and first each of its settings when `destroyEffects`.
    PATCHABLE static void DestroyPostEffectProfile(const Ref<PostEffectProfile>& profile, bool destroyEffects);
    /// Destroys the volume, first its own profile with that profile's settings when `destroyProfile`, and then its
    /// object when `destroyObject`. A shared profile belongs to others and stays.
    PATCHABLE static void DestroyPostEffectVolume(const Ref<PostEffectVolume>& volume, bool destroyProfile,
                                                  bool destroyObject);
    /// What the post-effect stack knows of the named effect type. Throws ArgumentError for a name it does not know.
    PATCHABLE NO_SCRIPT static const PostEffectAttributes& GetAttribute(std::string_view effectTypeName);

    template <class T>
    static void CreateIfNull(Ref<T>& reference) {
        if (!reference)
            reference = New<T>();
    }

    /// Every class and enumeration of the loaded code, in the order of loading.
    static std::span<const Type* const> GetAllTypes() { return Type::All(); }

    /// A line mesh of the triangles' edges.
    PATCHABLE static Ref<Mesh> GenFrameMesh(const Ref<Mesh>& mesh);
    /// Flat squares of side `scale` at the positions, whose second texture coordinate falls from 1 at the middle to 0
    /// at the farthest corner. Needs at least two positions.
    PATCHABLE static Ref<Mesh> GenLineGridMeshFrame(const std::vector<Vector3>& positions, float scale);
    /// The outlines of square cells at the positions, as lines; neighbouring cells share corners. Needs a position.
    PATCHABLE static Ref<Mesh> GenQuadMeshFrame(const std::vector<Vector3>& positions, float scale);
};

} // namespace Vesk

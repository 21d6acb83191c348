#pragma once

#include "platform/graphics/AttachedBuffers.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Shader.h"
#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Rect.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

/// There is no sky, so Skybox clears as SolidColor does.
enum class SCRIPT_CLASS("Stage") CameraClearFlags { Skybox = 1, SolidColor, Depth, Nothing };
enum class SCRIPT_CLASS("Stage") OpaqueSortMode { Default, FrontToBack, NoDistanceSort };
/// With Depth, the global texture "_CameraDepthTexture" is ready before the camera's first buffer runs.
enum class SCRIPT_CLASS("Stage") DepthTextureMode { None, Depth };

/// The points of a camera's rendering at which buffers run, in their order.
enum class CameraEvent {
    BeforeForwardOpaque,
    AfterForwardOpaque,
    BeforeForwardAlpha,
    AfterForwardAlpha,
    AfterHaloAndLensFlares,
    BeforeImageEffects,
    AfterEverything
};

/// For an enabled component that takes part in the rendering of the camera on its object.
class CameraListener {
public:
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}

protected:
    ~CameraListener() = default;
};

/// For an enabled component that reworks the picture of the camera on its object.
class ImageEffect {
public:
    /// Must fill `destination`.
    virtual void OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) = 0;

protected:
    ~ImageEffect() = default;
};

/// Draws the scene once a frame while it is enabled, after the cameras of lower depth. Screen points are in pixels from
/// the bottom left and viewport points run from 0 to 1; the z of both is the distance in front of the camera.
class SCRIPT_CLASS("Stage") Camera final : public Component {
public:
    Camera() { SkipFrameCalls(); }

    /// The first enabled camera whose object is tagged "MainCamera", or none.
    PROPERTY static Ref<Camera> main();
    /// The enabled ones, in the order in which they were enabled.
    PROPERTY static const std::vector<Ref<Camera>>& allCameras();
    /// Raised before any camera culls.
    static inline Multicast<void(const Ref<Camera>&)> onPreCull;
    /// Raised after each camera has rendered, also when nothing was drawn.
    static inline Multicast<void(const Ref<Camera>&)> onPostRender;

    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::clear();
    int cullingMask = -1;
    bool orthographic = false;
    /// Half the height of the view.
    float orthographicSize = 5;
    /// Vertical, in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// The part of the target that it draws to, from 0 to 1.
    Rect rect{0, 0, 1, 1};
    OpaqueSortMode opaqueSortMode = OpaqueSortMode::Default;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    /// Kept for content and scripts; the target's format alone decides how the camera draws.
    bool allowHDR = true;
    bool allowMSAA = true;
    bool usePhysicalProperties = false;
    bool useOcclusionCulling = true;

    /// None is the screen.
    PROPERTY Ref<RenderTexture> targetTexture() const { return _targetTexture; }
    PROPERTY void setTargetTexture(const Ref<RenderTexture>& texture) { SetTargetBuffers(texture, nullptr, nullptr); }
    /// Draws into the colour of one or two textures and the depth buffer of a third, by default the first.
    NO_SCRIPT void SetTargetBuffers(const Ref<RenderTexture>& color, const Ref<RenderTexture>& secondColor,
                                    const Ref<RenderTexture>& depthOwner);
    NO_SCRIPT const Ref<RenderTexture>& secondColorTarget() const { return _secondColorTarget; }
    NO_SCRIPT const Ref<RenderTexture>& depthTarget() const { return _depthTarget ? _depthTarget : _targetTexture; }

    PROPERTY Rect pixelRect() const;
    PROPERTY int pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
    PROPERTY int pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

    // Each of these follows the target, the transform or the fields until it is set, and again after its reset.
    PROPERTY float aspect() const;
    PROPERTY void setAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect.reset(); }
    /// Camera space looks along -Z.
    PROPERTY Matrix4x4 worldToCameraMatrix() const;
    PROPERTY void setWorldToCameraMatrix(const Matrix4x4& matrix) { _view = matrix; }
    void ResetWorldToCameraMatrix() { _view.reset(); }
    PROPERTY Matrix4x4 projectionMatrix() const;
    PROPERTY void setProjectionMatrix(const Matrix4x4& matrix) { _projection = matrix; }
    PROPERTY Matrix4x4 nonJitteredProjectionMatrix() const { return _nonJittered.value_or(projectionMatrix()); }
    PROPERTY void setNonJitteredProjectionMatrix(const Matrix4x4& matrix) { _nonJittered = matrix; }
    void ResetProjectionMatrix() { _projection = _nonJittered = std::nullopt; }

    PROPERTY Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    /// The projection with a plane in camera space as its near plane.
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    Vector3 WorldToViewportPoint(Vector3 point) const;
    Vector3 ViewportToWorldPoint(Vector3 point) const;
    Vector3 ViewportToScreenPoint(Vector3 point) const;
    Vector3 ScreenToViewportPoint(Vector3 point) const;
    Vector3 WorldToScreenPoint(Vector3 point) const { return ViewportToScreenPoint(WorldToViewportPoint(point)); }
    Vector3 ScreenToWorldPoint(Vector3 point) const { return ViewportToWorldPoint(ScreenToViewportPoint(point)); }
    /// From the near plane; z is ignored.
    Ray ViewportPointToRay(Vector3 point) const;
    Ray ScreenPointToRay(Vector3 point) const { return ViewportPointToRay(ScreenToViewportPoint(point)); }

    /// Draws only what has the same value for the tag as `shader`, and with that shader. An empty tag matches all.
    void SetReplacementShader(const Ref<Shader>& shader, std::string tag);
    void ResetReplacementShader();
    NO_SCRIPT const Ref<Shader>& replacementShader() const { return _replacementShader; }
    NO_SCRIPT const std::string& replacementTag() const { return _replacementTag; }

    /// Renders now, enabled or not.
    void Render();

    NO_SCRIPT AttachedBuffers<CameraEvent> commandBuffers;

private:
    void OnEnable() override;
    void OnDisable() override;

    STORED Ref<RenderTexture> _targetTexture;
    Ref<RenderTexture> _secondColorTarget;
    Ref<RenderTexture> _depthTarget;
    std::optional<float> _aspect;
    std::optional<Matrix4x4> _view;
    std::optional<Matrix4x4> _projection;
    std::optional<Matrix4x4> _nonJittered;
    Ref<Shader> _replacementShader;
    std::string _replacementTag;
};

/// Marks a camera as one that shows lens flares. There are none to show, so it does nothing.
class SCRIPT_CLASS("Stage") FlareLayer final : public Component {
public:
    FlareLayer() { SkipFrameCalls(); }
};

} // namespace Vesk

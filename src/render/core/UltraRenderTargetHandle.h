#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RenderTargetId.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Texture2D.h"
#include "render/core/UltraRenderEnums.h"

namespace Vesk {

class CommandBuffer;

/// The shared target that the pipeline's cameras render into: a colour texture, and as the modes ask, a separate
/// depth texture with a readable copy of it, and a second single-channel colour texture. All are borrowed from the pool
/// of temporaries and have one size.
class UltraRenderTargetHandle final : public Object {
public:
    /// What reads and draws mean while there is no shared target.
    static inline const RenderTargetId Cameratarget{RenderTargetId::Kind::CameraTarget};

    /// Borrows the textures. Multisampling needs at least 2 samples, and is dropped in the `UltraDepth` and
    /// `MultiRenderTarget` modes. Each side is at least 1. `readWrite` changes nothing: the colour space decides.
    PATCHABLE void GetTemporary(const std::string& name, int width, int height, int depthBits,
                                RenderTextureFormat colorFormat, RenderTextureReadWrite readWrite, int samples,
                                RenderDepthMode depthMode, RenderTargetMode targetMode);
    /// Hands every texture back to the pool.
    PATCHABLE void ReleaseTemporary();

    /// The scene colour, which passes read; the camera's target while there is no shared one.
    PATCHABLE RenderTargetId GetShaderResource() const;
    /// Where post effects draw.
    PATCHABLE RenderTargetId GetCurrentActive() const;
    /// The readable depth copy, or none.
    Ref<RenderTexture> GetDepthResource() const { return _hasDepthTexture ? depthResolveHandle : nullptr; }
    /// The second colour, or none.
    Ref<RenderTexture> GetMRTShaderResource() const { return _hasMrt ? mrtColorHandle : nullptr; }

    /// Records the copy of the depth texture into its readable copy, in the `UltraDepth` mode only.
    PATCHABLE void ApplyResloveDepth(CommandBuffer& buffer) const;
    /// Records nothing: multisampled colour is resolved wherever it is read.
    void ApplyResloveAA(CommandBuffer& buffer) const {}

    Ref<RenderTexture> colorHandle;
    /// Never made.
    Ref<RenderTexture> colorResolveHandle;
    Ref<RenderTexture> mrtColorHandle;
    Ref<RenderTexture> depthHandle;
    Ref<RenderTexture> depthResolveHandle;
    bool isRenderTextureCreate = false;

    bool hasMrt() const { return _hasMrt; }
    bool hasDepthTexture() const { return _hasDepthTexture; }

private:
    bool _hasMrt = false;
    bool _hasDepthTexture = false;
};

/// The target of a scene pass's hidden camera, which the pass remakes when its size or quality changes.
class UltraCameraTexture final : public Object {
public:
    /// Forgets the last texture without handing it back, then borrows one at `quality` (at most 1) times the size,
    /// makes its storage and puts it on the camera.
    PATCHABLE void SetCameraTexture(const Ref<Camera>& camera, float quality, int width, int height,
                                    UltraRPTextureFormat kind, bool needAntilAliasing);
    /// Frees the texture's storage, hands it back to the pool and forgets it. The camera may still name it, so its
    /// owner gives it a new target or destroys it before it draws again.
    PATCHABLE void CleanUp();
    Ref<RenderTexture> GetRenderTexture() const { return _renderTexture; }

    bool valid = false;

private:
    Ref<RenderTexture> _renderTexture;
    Ref<Camera> _camera;
};

/// Numbered temporary ids for the post-effect stack: "_TargetPool0", "_TargetPool1", and so on.
class UltraTargetPool final : public Object {
public:
    UltraTargetPool() {
        Get(0);
        _current = 1;
    }

    /// The next id.
    int Get() { return Get(_current++); }
    /// Id i, made on demand.
    PATCHABLE int Get(int i);
    /// The next `Get` hands out id 0 again.
    void Reset() { _current = 0; }

private:
    std::vector<int> _pool;
    int _current = 0;
};

/// What the device can do with each format, asked once.
class UltraTextureFormatUtilities {
public:
    /// False for a format that the device cannot draw into.
    PATCHABLE static bool IsSupported(RenderTextureFormat format);
    PATCHABLE static bool IsSupported(TextureFormat format);
    /// The wanted format, or the fall-back where the open device cannot draw into it. A closed device is not asked,
    /// since that would open it and nothing is drawn.
    static RenderTextureFormat Preferred(RenderTextureFormat wanted, RenderTextureFormat fallback) {
        return !Graphics::isOpen() || IsSupported(wanted) ? wanted : fallback;
    }
};

} // namespace Vesk

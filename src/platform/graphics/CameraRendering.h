#pragma once

#include "platform/graphics/CommandRunner.h"
#include "platform/graphics/Light.h"

namespace Vesk {

/// One rendering of one camera. Shaders see the globals that docs/content.md lists.
class CameraRendering {
public:
    /// While the device is closed, this only makes the calls and finds what is visible.
    static void Render(const Ref<Camera>& camera);

    /// Draws the sources' overlays onto the screen.
    static void RenderOverlays();

private:
    explicit CameraRendering(Ref<Camera> camera) : _camera(std::move(camera)) {}

    void CallListeners(void (CameraListener::*call)()) const;
    void Cull(bool collectsDraws);
    void Sort();
    void DrawPicture();

    void SetCameraGlobals() const;
    void RenderShadowMap(CommandRunner& runner, Light& light) const;
    void RenderDepthTexture(const TargetSet& target) const;
    void DrawItems(std::span<const DrawItem> items) const;
    void ApplyImageEffects(const Ref<RenderTexture>& picture) const;

    const Ref<Camera> _camera;
    DrawList _items;
    size_t _opaqueCount = 0;
};

} // namespace Vesk

#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture2D.h"

namespace Vesk {

/// Immediate drawing, reading pixels back, and what the device can do.
///
/// Frames are drawn once the device is open; until then cameras only cull and make their calls, so that a headless run
/// which nobody watches costs nothing. The window opens it, and so does whatever here needs it. A call that needs
/// pixels and finds it closed draws the last frame first.
class SCRIPT_CLASS("Stage") Graphics {
public:
    static void Open();
    /// Whether frames are drawn. Asking what the device supports opens it.
    PROPERTY static bool isOpen();

    /// The setting "graphics.linearColorSpace".
    PROPERTY static bool isLinearColorSpace();
    PROPERTY static std::string deviceName();
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
    /// Whether groups of 256 threads run, and draws can read their results.
    PROPERTY static bool supportsComputeShaders();

    /// The picture that the window shows. It is replaced when the screen's size changes.
    NO_SCRIPT static const Ref<RenderTexture>& screen();
    /// The size of that picture: the screen's, shrunk by one factor on both sides where a side is longer than a texture
    /// can be, so that what it shows keeps the screen's shape when the window stretches it back.
    NO_SCRIPT static std::pair<int, int> screenSize();

    /// Renders a camera now, enabled or not.
    static void RenderCamera(const Ref<Camera>& camera);
    /// Runs on `RenderTexture::active`.
    NO_SCRIPT static void ExecuteCommandBuffer(const CommandBuffer& buffer);
    /// As `CommandBuffer::Blit`. No destination is the screen.
    static void Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination,
                     const Ref<Material>& material = nullptr, int pass = -1);

    /// A copy of a target, or of the screen for none. That of a float target keeps values above 1.
    static Ref<Texture2D> Capture(const Ref<RenderTexture>& source = nullptr);
    /// Writes the screen as an opaque PNG file.
    static void SaveScreenshot(const std::string& path);
};

} // namespace Vesk

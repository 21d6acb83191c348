#pragma once

#include "platform/graphics/RenderTexture.h"

namespace Vesk {

class PostEffectRenderContext;

/// The post-effect debugger's monitors, in the order it keeps them.
enum class MonitorType : int32_t { LightMeter = 0, Histogram = 1 };

/// A debug view of the frame that draws into a texture of its own, which debug views may show. A request lasts one
/// frame.
class Monitor : public Object {
public:
    /// Asked for this frame, on a device that runs compute programs, not on Android's OpenGL ES, and with what the
    /// monitor computes with at hand.
    PATCHABLE bool IsRequestedAndSupported(const PostEffectRenderContext& context) const;

    virtual bool ShaderResourcesAvailable(const PostEffectRenderContext& context) const = 0;
    /// Reads the half-size copy of the frame that the debugger makes.
    virtual bool NeedsHalfRes() const { return false; }
    virtual void OnEnable() {}
    /// Destroys the output.
    PATCHABLE virtual void OnDisable();
    virtual void Render(PostEffectRenderContext& context) = 0;

    /// None until the monitor first renders.
    const Ref<RenderTexture>& output() const { return _output; }

    bool requested = false;

protected:
    /// Replaces the output by an 8-bit, bilinear, clamped texture of this size when it is missing or of another.
    void CheckOutput(int width, int height);

private:
    Ref<RenderTexture> _output;
};

} // namespace Vesk

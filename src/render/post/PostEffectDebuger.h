#pragma once

#include "render/post/HistogramMonitor.h"
#include "render/post/LightMeterMonitor.h"

#include <array>

namespace Vesk {

/// The post-effect debugger: the light meter and the histogram monitor, each drawn in the frames it was requested in.
/// Nothing it draws reaches the frame's picture.
class PostEffectDebuger final : public Object {
public:
    /// Makes the monitors when absent and enables them.
    PATCHABLE void OnEnable();
    /// Disables the monitors, which frees what they drew into.
    PATCHABLE void OnDisable();

    /// Asks for that monitor in this frame.
    PATCHABLE void RequestMonitorPass(MonitorType type);
    PATCHABLE void SetFrameSize(int width, int height);
    /// The luminance histogram is counted only for a light meter that will draw it.
    PATCHABLE bool ShouldGenerateHistogram(const PostEffectRenderContext& context) const;
    /// Draws the requested monitors that the device supports, from the context's source.
    PATCHABLE void RenderMonitors(PostEffectRenderContext& context);
    /// Forgets this frame's requests.
    PATCHABLE void EndFrame();

    /// None before the first enable.
    PATCHABLE Ref<Monitor> GetMonitor(MonitorType type) const;

    Ref<LightMeterMonitor> lightMeter;
    Ref<HistogramMonitor> histogram;

    int frameWidth() const { return _frameWidth; }
    int frameHeight() const { return _frameHeight; }

private:
    /// By `MonitorType`.
    std::array<Ref<Monitor>, 2> _monitors;
    int _frameWidth = 0;
    int _frameHeight = 0;
};

} // namespace Vesk

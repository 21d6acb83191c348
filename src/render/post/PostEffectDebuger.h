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
    void OnEnable();
    /// Disables the monitors, which frees what they drew into.
    void OnDisable();

    /// Asks for that monitor in this frame.
    void RequestMonitorPass(MonitorType type);
    void SetFrameSize(int width, int height);
    /// The luminance histogram is counted only for a light meter that will draw it.
    bool ShouldGenerateHistogram(const PostEffectRenderContext& context) const;
    /// Draws the requested monitors that the device supports, from the context's source.
    void RenderMonitors(PostEffectRenderContext& context);
    /// Forgets this frame's requests.
    void EndFrame();

    /// None before the first enable.
    Ref<Monitor> GetMonitor(MonitorType type) const;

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

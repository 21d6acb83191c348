#include "render/post/PostEffectDebuger.h"

#include "platform/object/Console.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"

namespace Vesk {

void PostEffectDebuger::OnEnable() {
    if (!lightMeter)
        lightMeter = New<LightMeterMonitor>();
    if (!histogram)
        histogram = New<HistogramMonitor>();
    _monitors = {lightMeter, histogram};
    for (const Ref<Monitor>& monitor : _monitors)
        monitor->OnEnable();
}

void PostEffectDebuger::OnDisable() {
    for (const Ref<Monitor>& monitor : _monitors)
        if (monitor)
            monitor->OnDisable();
}

void PostEffectDebuger::RequestMonitorPass(MonitorType type) {
    if (const Ref<Monitor> monitor = GetMonitor(type))
        monitor->requested = true;
}

void PostEffectDebuger::SetFrameSize(int width, int height) {
    _frameWidth = width;
    _frameHeight = height;
}

bool PostEffectDebuger::ShouldGenerateHistogram(const PostEffectRenderContext& context) const {
    return lightMeter && lightMeter->IsRequestedAndSupported(context);
}

void PostEffectDebuger::RenderMonitors(PostEffectRenderContext& context) {
    bool anyActive = false;
    bool needsHalfRes = false;
    std::array<bool, 2> active{};
    for (size_t i = 0; i < _monitors.size(); ++i) {
        active[i] = _monitors[i] && _monitors[i]->IsRequestedAndSupported(context);
        anyActive |= active[i];
        needsHalfRes |= active[i] && _monitors[i]->NeedsHalfRes();
    }
    if (!anyActive)
        return;

    CommandBuffer& command = *context.command;
    command.BeginSample("Monitors");
    if (needsHalfRes) {
        context.GetScreenSpaceTemporaryRT(command, LumoUniforms::_HalfResFinalCopy, 0, context.sourceFormat,
                                          RenderTextureReadWrite::Default, FilterMode::Bilinear,
                                          std::max(context.width / 2, 1), std::max(context.height / 2, 1));
        // The source is the frame before the built-in effects, which the chain's last pass applies on its way to the
        // screen, where it cannot be read back: that pass draws the copy as well, so that the histogram counts the
        // picture that is shown.
        if (context.uberSheet) {
            UltraRuntimeUtilities::ApplyDefaultFlip(*context.uberSheet->properties);
            UltraRuntimeUtilities::BlitFullscreenMesh(command, context.source, LumoUniforms::_HalfResFinalCopy,
                                                      *context.uberSheet, 0, FullScreenMesh::Triangle);
        } else {
            UltraRuntimeUtilities::BlitFullscreenTriangle(command, context.source, LumoUniforms::_HalfResFinalCopy,
                                                          false, std::nullopt);
        }
    }
    // Only a supported monitor draws: one that is not would read a copy or a histogram that nobody made. One that
    // raises, as with a compute program that lacks its kernels, is logged; the other still draws, and the copy and the
    // sample are closed.
    for (size_t i = 0; i < _monitors.size(); ++i)
        if (active[i])
            Guarded([&] { _monitors[i]->Render(context); });
    if (needsHalfRes)
        command.ReleaseTemporaryRT(LumoUniforms::_HalfResFinalCopy);
    command.EndSample("Monitors");
}

void PostEffectDebuger::EndFrame() {
    for (const Ref<Monitor>& monitor : _monitors)
        if (monitor)
            monitor->requested = false;
}

Ref<Monitor> PostEffectDebuger::GetMonitor(MonitorType type) const {
    const auto index = size_t(type);
    return index < _monitors.size() ? _monitors[index] : nullptr;
}

} // namespace Vesk

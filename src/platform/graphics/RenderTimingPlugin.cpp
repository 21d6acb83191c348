/*
 * Wraps GpuTimer's begin and end as render events and gives its last result. The public calls go
 * through Loaded first, which reads the setting anew and throws for "missing".
 */
#include "platform/graphics/RenderTimingPlugin.h"

#include "platform/device/Settings.h"
#include "platform/graphics/gles/GpuTimer.h"
#include "platform/object/Error.h"

namespace Vesk {
namespace {

RenderTimingPlugin::DebugFunction debugFunction = nullptr;

void Loaded() {
    if (Settings::GetString("graphics.gpuTiming") == "missing")
        throw Error("The native plug-in RenderTimingPlugin is not in this build");
}

void StartTiming(int) {
    GpuTimer::Begin();
}

void EndTiming(int) {
    GpuTimer::End();
}

} // namespace

GL::PluginEvent RenderTimingPlugin::GetStartTimingFunc() {
    Loaded();
    if (Settings::GetString("graphics.gpuTiming") == "unsupported" || !GpuTimer::IsSupported()) {
        return nullptr;
    }
    return StartTiming;
}

// Given even where the start function is null, so only that one tells whether timing is supported.
GL::PluginEvent RenderTimingPlugin::GetEndTimingFunc() {
    Loaded();
    return EndTiming;
}

float RenderTimingPlugin::GetTiming() {
    Loaded();
    return static_cast<float>(GpuTimer::LastSeconds());
}

void RenderTimingPlugin::SetDebugFunction(DebugFunction function) {
    Loaded();
    debugFunction = function;
}

} // namespace Vesk

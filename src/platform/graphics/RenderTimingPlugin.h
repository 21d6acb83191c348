#pragma once

#include "platform/graphics/GL.h"

#include <string>

namespace Vesk {

/// The native GPU-timing plug-in: render events that open and close an interval, and the length of the last one that
/// completed. Calls are by name, as to a library of the platform.
///
/// The setting "graphics.gpuTiming" picks how it behaves: "" measures with the driver's timer queries, "unsupported"
/// acts as a device without them, and "missing" as a build without the plug-in, where every call throws.
class RenderTimingPlugin {
public:
    using DebugFunction = void (*)(const char* message);

    /// None when GPU timing is not supported.
    static GL::PluginEvent GetStartTimingFunc();
    static GL::PluginEvent GetEndTimingFunc();
    /// In seconds.
    static float GetTiming();
    static void SetDebugFunction(DebugFunction function);
};

} // namespace Vesk

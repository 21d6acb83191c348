#pragma once

#include "platform/graphics/DrawList.h"
#include "platform/math/Color.h"

namespace Vesk {

/// Immediate drawing in screen pixels, for debug overlays: quads given vertex by vertex, drawn over every camera with
/// the material of the last `SetPass`. What is drawn in one frame shows in the screen's next picture. Main thread only.
class SCRIPT_CLASS("Stage") GL {
public:
    static constexpr int QUADS = 7;

    using PluginEvent = void (*)(int eventId);

    /// Keeps the current matrix, and gives it back.
    static void PushMatrix();
    static void PopMatrix();
    /// Vertices are pixels from the bottom left of the screen from now on.
    static void LoadPixelMatrix();
    /// The material that the next quad list draws with, and its pass.
    static void SetPass(const Ref<Material>& material, int pass);
    /// Only QUADS: every four vertices make one.
    static void Begin(int mode);
    static void Color(Vesk::Color color);
    static void Vertex3(float x, float y, float z);
    static void End();

    /// Runs a native event in order with the frame's rendering.
    NO_SCRIPT static void IssuePluginEvent(PluginEvent event, int eventId);

    /// The quads waiting for the screen's next picture.
    NO_SCRIPT static int PendingQuadCount();
};

} // namespace Vesk

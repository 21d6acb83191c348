#include "platform/graphics/GL.h"

#include "platform/object/Error.h"
#include "platform/tasks/FrameHook.h"

#include <vector>

namespace Vesk {
namespace {

/// One quad list. The lists and their meshes are kept from frame to frame, so that drawing the same overlay again
/// makes nothing new.
struct QuadList {
    Ref<Mesh> mesh = New<Mesh>();
    Ref<Material> material;
    std::vector<Vector3> vertices;
    std::vector<Vesk::Color> colors;
    std::vector<int> indices;
    Matrix4x4 matrix = Matrix4x4::identity();
};

class ImmediateOverlay final : public DrawSource {
public:
    ImmediateOverlay() { StartDrawing(); }

    void SubmitOverlay(DrawList& draws) override {
        for (size_t k = 0; k < shown; ++k) {
            DrawItem& item = draws.emplace_back();
            item.mesh = lists[k].mesh;
            item.material = lists[k].material;
            item.matrix = lists[k].matrix;
            item.sortingLayer = 1 << 20;
        }
    }

    std::vector<QuadList> lists;
    /// Lists drawn in the last frame, waiting for the picture.
    size_t shown = 0;
    /// Lists drawn in this frame.
    size_t filled = 0;
    bool inList = false;
    Ref<Material> material;
    Vesk::Color color = Vesk::Color::white();
    Matrix4x4 matrix = Matrix4x4::identity();
    std::vector<Matrix4x4> stack;
};

ImmediateOverlay& Overlay() {
    static ImmediateOverlay* overlay = new ImmediateOverlay();
    return *overlay;
}

// What a frame draws waits for the next picture; a frame that draws nothing leaves the screen clean.
const FrameHook swapLists(FramePhase::Present, [] {
    ImmediateOverlay& overlay = Overlay();
    overlay.shown = overlay.filled;
    overlay.filled = 0;
});

} // namespace

void GL::PushMatrix() {
    Overlay().stack.push_back(Overlay().matrix);
}

void GL::PopMatrix() {
    ImmediateOverlay& overlay = Overlay();
    if (overlay.stack.empty())
        throw Error("GL.PopMatrix without a PushMatrix");
    overlay.matrix = overlay.stack.back();
    overlay.stack.pop_back();
}

void GL::LoadPixelMatrix() {
    Overlay().matrix = Matrix4x4::identity();
}

void GL::SetPass(const Ref<Material>& material, int) {
    Overlay().material = material;
}

void GL::Begin(int mode) {
    ImmediateOverlay& overlay = Overlay();
    if (mode != QUADS)
        throw ArgumentError("GL.Begin draws only quads");
    if (overlay.inList)
        throw Error("GL.Begin inside another GL.Begin");
    if (overlay.filled == overlay.lists.size())
        overlay.lists.emplace_back();
    QuadList& list = overlay.lists[overlay.filled];
    list.vertices.clear();
    list.colors.clear();
    list.indices.clear();
    overlay.inList = true;
}

void GL::Color(Vesk::Color color) {
    Overlay().color = color;
}

void GL::Vertex3(float x, float y, float z) {
    ImmediateOverlay& overlay = Overlay();
    if (!overlay.inList)
        return;
    QuadList& list = overlay.lists[overlay.filled];
    list.vertices.push_back({x, y, z});
    list.colors.push_back(overlay.color);
    if (list.vertices.size() % 4 == 0) {
        const int first = int(list.vertices.size()) - 4;
        for (const int corner : {0, 1, 2, 0, 2, 3})
            list.indices.push_back(first + corner);
    }
}

void GL::End() {
    ImmediateOverlay& overlay = Overlay();
    if (!overlay.inList)
        throw Error("GL.End without a GL.Begin");
    overlay.inList = false;
    QuadList& list = overlay.lists[overlay.filled];
    list.vertices.resize(list.vertices.size() / 4 * 4);
    list.colors.resize(list.vertices.size());
    list.mesh->setTriangles({});
    list.mesh->setVertices(list.vertices);
    list.mesh->setColors(list.colors);
    list.mesh->setTriangles(list.indices);
    list.material = overlay.material;
    list.matrix = overlay.matrix;
    ++overlay.filled;
}

void GL::IssuePluginEvent(PluginEvent event, int eventId) {
    // The device belongs to the main thread, which renders in frame order, so the event runs at once.
    if (event)
        event(eventId);
}

int GL::PendingQuadCount() {
    const ImmediateOverlay& overlay = Overlay();
    int quads = 0;
    for (size_t k = 0; k < overlay.shown; ++k)
        quads += int(overlay.lists[k].indices.size() / 6);
    return quads;
}

} // namespace Vesk

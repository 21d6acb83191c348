#pragma once

#include "platform/canvas/CanvasOrder.h"
#include "platform/graphics/DrawList.h"

namespace Vesk {

/// The graphics of one sheet, merged into a mesh for each run that shares a material, a texture and its masks.
class CanvasBatches {
public:
    /// Merges again only if something differs from the last time.
    void Update(const CanvasOrder::Sheet& sheet);

    void SubmitDraws(const Camera& camera, DrawList& draws) const;
    void SubmitOverlay(DrawList& draws) const;

private:
    /// What a run has in common.
    struct State {
        Ref<Material> material;
        Ref<Texture> texture;
        CanvasOrder::Role role;
        int maskDepth;
        bool invertsMask;

        bool operator==(const State&) const = default;
    };

    /// All that a graphic's part of the picture depends on.
    struct Stamp {
        State state;
        uint64_t meshVersion;
        uint32_t poseVersion;
        Color tint;

        bool operator==(const Stamp&) const = default;
    };

    struct Batch final : Object {
        Ref<Mesh> mesh = New<Mesh>();
        Ref<Material> material;
        ShaderValues values;
    };

    void Merge(std::span<const Graphic* const> graphics);
    static void Describe(Batch& batch, const State& state);
    void Submit(DrawList& draws) const;

    Ref<Canvas> _canvas;
    bool _isOverlay = false;
    std::vector<Stamp> _stamps;
    std::vector<const Graphic*> _graphics;
    std::vector<Ref<Batch>> _batches;
    size_t _batchCount = 0;
};

} // namespace Vesk

#include "platform/canvas/CanvasBatches.h"
#include "platform/tasks/FrameHook.h"

namespace Vesk {
namespace {

/// Brings all canvases up to date once a frame, and hands their batches to the cameras and the screen.
class CanvasDrawing final : public DrawSource {
public:
    void Update() {
        Canvas::ForceUpdateCanvases();
        const std::span<const CanvasOrder::Sheet* const> sheets = CanvasOrder::Collect();
        _sheets.resize(sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i)
            _sheets[i].Update(*sheets[i]);
        sheets.empty() ? StopDrawing() : StartDrawing();
    }

    void SubmitDraws(const Camera& camera, DrawList& draws) override {
        for (const CanvasBatches& sheet : _sheets)
            sheet.SubmitDraws(camera, draws);
    }

    void SubmitOverlay(DrawList& draws) override {
        for (const CanvasBatches& sheet : _sheets)
            sheet.SubmitOverlay(draws);
    }

private:
    std::vector<CanvasBatches> _sheets;
};

CanvasDrawing drawing;
const FrameHook hook(FramePhase::Layout, [] { drawing.Update(); });

} // namespace
} // namespace Vesk

/*
 * Times frames of a long scrolled list, once left alone and once moved before each step, so that
 * the difference is the cost of scrolling. The scene is built and stepped twice before measuring,
 * and both cases share it; only the first callback given to CountAllocations differs in effect.
 */
#include "CountAllocations.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/scene/FrameLoop.h"
#include "support/CanvasFixture.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// A masked scroll view over a column of 500 rows; with `scrolling`, the column moves in every frame.
void ScrolledColumnFrame(benchmark::State& state, bool scrolling) {
    const Ref<SceneObject> root = Testing::MakeCanvas();
    const Ref<Image> view = Testing::AddElement<Image>(root, "View", {0, 0, 400, 600});
    view->sceneObject()->AddComponent<Mask>();
    const Ref<ScrollRect> scroll = view->sceneObject()->AddComponent<ScrollRect>();
    const Ref<VerticalLayoutGroup> column = Testing::AddElement<VerticalLayoutGroup>(view->sceneObject(), "Column");
    column->childForceExpandHeight = false;
    column->spacing = 4;
    // Room for 500 rows of 40 with a spacing of 4: 500 * 44 = 22,000 against a view 600 high, so
    // most rows lie outside the mask.
    column->rectTransform()->setSizeDelta({400, 500 * 44});
    for (int i = 0; i < 500; ++i)
        Testing::AddElement<Image>(column->sceneObject(), "Row")
            ->sceneObject()
            ->AddComponent<LayoutElement>()
            ->preferredHeight = 40;
    scroll->content = column->rectTransform();
    scroll->horizontal = false;
    StepFrames(2);
    float position = 0;
    Testing::CountAllocations(
        state,
        [&] {
            // The assignment keeps the new position for the next frame. It grows by 0.001, so one
            // pass over the column takes about a thousand frames, and then starts again at 0.
            if (scrolling)
                scroll->setVerticalNormalizedPosition(position = position >= 1 ? 0 : position + 0.001f);
        },
        [] { FrameLoop::Step(1.0f / 60); });
    DestroyImmediate(root);
}
BENCHMARK_CAPTURE(ScrolledColumnFrame, Unchanged, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScrolledColumnFrame, Scrolling, true)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Vesk

/*
 * Times whole frames of a canvas, either unchanged or with one image moved, and of a thousand
 * running tweens. Each benchmark steps frames before it counts, so first-time work is left out,
 * and destroys its objects afterwards.
 */
#include "CountAllocations.h"
#include "platform/animation/Tween.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/scene/FrameLoop.h"
#include "support/CanvasFixture.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// A screen of 200 images and 20 texts; with `moving`, one image moves in every frame.
void CanvasFrame(benchmark::State& state, bool moving) {
    const Ref<SceneObject> root = Testing::MakeCanvas();
    std::vector<Ref<Image>> images;
    // Twenty to a row, 50 apart: image 23 stands at 150, 50.
    for (int i = 0; i < 200; ++i)
        images.push_back(Testing::AddElement<Image>(root, "Image", {float(i % 20) * 50, float(i / 20) * 50, 40, 40}));
    for (int i = 0; i < 20; ++i)
        Testing::AddElement<Text>(root, "Text", {0, float(i) * 30, 600, 30})->setText("正在加载资源 Loading 42%");
    StepFrames(2);
    float x = 0;
    Testing::CountAllocations(
        state,
        [&] {
            // The position differs in every frame, so the move is never a repeat of the last
            // value.
            if (moving)
                images[0]->rectTransform()->setAnchoredPosition({x += 1, 0});
        },
        [] { FrameLoop::Step(1.0f / 60); });
    DestroyImmediate(root);
}
BENCHMARK_CAPTURE(CanvasFrame, Unchanged, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CanvasFrame, OneImageMoves, true)->Unit(benchmark::kMicrosecond);

void ThousandTweens(benchmark::State& state) {
    const Ref<SceneObject> object = SceneObject::Create();
    // A duration of a million seconds keeps every tween running throughout the measurement.
    for (int i = 0; i < 1000; ++i)
        Tween::Scale(object->transform(), {2, 2, 2}, 1e6f);
    FrameLoop::Step(1.0f / 60);
    Testing::CountAllocations(state, [] { FrameLoop::Step(1.0f / 60); });
    DestroyImmediate(object);
}
BENCHMARK(ThousandTweens)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Vesk

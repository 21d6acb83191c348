/*
 * Drives the frame loop by hand: a step advances the Clock and then runs a frame of the same
 * length. `RunUntil` repeats single steps and takes its limit from `steady_clock`, which the
 * simulated time does not affect.
 */
#include "platform/scene/ManualFrames.h"

#include "platform/device/Clock.h"
#include "platform/object/Error.h"
#include "platform/scene/FrameLoop.h"

#include <thread>

namespace Vesk {

void StepFrames(int frames, float secondsPerFrame) {
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(secondsPerFrame >= 0 && secondsPerFrame <= 1e6f))
        throw ArgumentError("A frame lasts from 0 to a million seconds");
    for (int i = 0; i < frames; ++i) {
        Clock::Advance(secondsPerFrame);
        FrameLoop::Step(secondsPerFrame);
    }
}

void RunUntil(const std::function<bool()>& condition, float secondsPerFrame) {
    RunUntil(condition, [secondsPerFrame] { return secondsPerFrame; });
}

void RunUntil(const std::function<bool()>& condition, const std::function<float()>& nextFrameSeconds) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + 30s;
    // If the condition already holds, no frame runs.
    while (!condition()) {
        if (steady_clock::now() > deadline)
            throw Error("The condition did not come true in time");
        std::this_thread::sleep_for(1ms);
        StepFrames(1, nextFrameSeconds());
    }
}

} // namespace Vesk

#pragma once

#include <functional>

// Frames for tests and tools, which freeze the Clock: these advance it along with the game's time.

namespace Vesk {

void StepFrames(int frames = 1, float secondsPerFrame = 1.0f / 60);

/// Runs frames until the condition holds, and leaves workers and sockets a moment between them. Throws when that takes
/// more than 30 seconds of true time.
void RunUntil(const std::function<bool()>& condition, float secondsPerFrame = 0.001f);
/// The same, with each frame's length chosen just before it runs.
void RunUntil(const std::function<bool()>& condition, const std::function<float()>& nextFrameSeconds);

} // namespace Vesk

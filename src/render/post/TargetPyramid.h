#pragma once

#include <span>

namespace Vesk {

class PostEffectRenderContext;

/// One level of a pyramid of temporary targets, named by their property ids: the step down and the step back up.
struct PyramidLevel {
    int down = 0;
    int up = 0;
};

/// Gives back the targets of the first levels, all but `result`: the uber pass reads that one later in the frame, so
/// it goes back with the frame's other temporaries.
void ReleasePyramid(PostEffectRenderContext& context, std::span<const PyramidLevel> levels, int result);

} // namespace Vesk

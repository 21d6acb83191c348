/*
 * Hands each level's two targets back through the context's command buffer, skipping whichever id
 * equals `result`.
 */
#include "render/post/TargetPyramid.h"

#include "render/post/PostEffectRenderContext.h"

namespace Vesk {

void ReleasePyramid(PostEffectRenderContext& context, std::span<const PyramidLevel> levels, int result) {
    CommandBuffer& command = *context.command;
    for (const PyramidLevel& level : levels) {
        if (level.down != result)
            command.ReleaseTemporaryRT(level.down);
        if (level.up != result)
            command.ReleaseTemporaryRT(level.up);
    }
    // `result` is queued whether or not a level matched it, so it must name a live temporary
    // target.
    if (context.tempBufferToReleaseNameIDs)
        context.tempBufferToReleaseNameIDs->push_back(result);
}

} // namespace Vesk

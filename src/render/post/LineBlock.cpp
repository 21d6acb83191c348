/*
 * Holds a random set of bands in the renderer and sends it to the uber sheet on every render, so
 * the bands stay put until a frame counter passes a limit set by the speed.
 */
#include "render/post/LineBlock.h"

#include "platform/device/Random.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

namespace Vesk {

void LineBlockRenderer::Render(PostEffectRenderContext& context) {
    const LineBlock& values = *settings();
    // Counts rendered frames in tenths, in 32-bit float as content was tuned with.
    _timeDelta += 0.1f;
    // At speed 0.45 the limit is 0.55, passed on the sixth render after a change. Speeds of 0.9
    // and above share the floor of 0.1. The counter starts at 1, so the first render already picks
    // bands.
    if (_timeDelta > std::max(1 - values.lineBlockSpeed.value, 0.1f)) {
        _timeDelta = 0;
        // Cleared so that slots beyond the new count don't keep an earlier band.
        _lineBlockValues.fill(0);
        _lineBlockWidthes.fill(0);
        // The upper bound is exclusive, so the count is 1 to 3 and fits the arrays.
        const int count = Random::Range(1, 4);
        // A widest band below one row still draws one row.
        const int widest = std::max(values.lineBlockMaxWidth.value, 1);
        for (int i = 0; i < count; ++i) {
            _lineBlockValues[size_t(i)] = Random::value() * 0.9999999f;
            _lineBlockWidthes[size_t(i)] = float(Random::Range(1, widest + 1));
        }
        _radomLineLegth = count;
    }
    PropertySheet& uber = *context.uberSheet;
    uber.EnableKeyword("LINEBLOCK");
    uber.properties->SetVector("_LineBlock_Params", {float(_radomLineLegth), values.lineBlockFade.value, 0, 0});
    std::copy(_lineBlockValues.begin(), _lineBlockValues.end(), _values.begin());
    std::copy(_lineBlockWidthes.begin(), _lineBlockWidthes.end(), _widthes.begin());
    uber.properties->SetFloatArray(Shader::PropertyToID("_LineBlock_Params_BlockValues"), _values);
    uber.properties->SetFloatArray(Shader::PropertyToID("_LineBlock_Params_BlockWidthes"), _widthes);
}

namespace {
const bool registered = PostEffectTypes::Register<LineBlock, LineBlockRenderer>("UltraRenderPost/LineBlock");
} // namespace

} // namespace Vesk

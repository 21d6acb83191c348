#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Texture2D.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// What the headless game does at each stage it reaches: read the 1280 by 720 screen back and encode it as a PNG
/// file's bytes. The screen holds whatever the device left, so the encoding itself is cheap here; what is measured is
/// the read-back and the copies around it.
void ScreenshotCapture(benchmark::State& state) {
    Screen::SetSize(1280, 720);
    Graphics::Open();
    size_t bytes = 0;
    for (auto _ : state)
        bytes += Graphics::Capture()->EncodeToPNG().size();
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(ScreenshotCapture)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vesk

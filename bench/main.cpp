#include "packer/TemporaryFolder.h"
#include "platform/scene/FrameLoop.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const Vesk::TemporaryFolder scratch;
    scratch.HostApplication();
    benchmark::RunSpecifiedBenchmarks();
    Vesk::FrameLoop::Quit();
}

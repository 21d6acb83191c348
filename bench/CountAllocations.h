#pragma once

#include "support/Allocations.h"

#include <benchmark/benchmark.h>

namespace Vesk::Testing {

/// Runs a benchmark's iterations: `prepare` first, uncounted, then `measured`, whose allocations are reported as the
/// counter "allocations", per iteration.
template <class Prepare, class Measured>
void CountAllocations(benchmark::State& state, Prepare prepare, Measured measured) {
    int64_t allocations = 0;
    for (auto _ : state) {
        prepare();
        const int64_t before = AllocationCount();
        measured();
        allocations += AllocationCount() - before;
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

template <class Measured>
void CountAllocations(benchmark::State& state, Measured measured) {
    CountAllocations(
        state, [] {}, measured);
}

} // namespace Vesk::Testing

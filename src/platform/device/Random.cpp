/*
 * Takes its numbers from one 64-bit counter, which each draw steps by a fixed amount and then
 * hashes. The atomic addition gives concurrent callers different steps, and the seeded variant
 * does the same step on a local value.
 */
#include "platform/device/Random.h"

#include <atomic>
#include <random>

namespace Vesk {
namespace {

std::atomic<uint64_t> state = std::random_device()();

/// SplitMix64: its state is a counter, so threads need no lock.
uint32_t Mix(uint64_t bits) {
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
    return static_cast<uint32_t>((bits ^ bits >> 31) >> 32);
}

uint32_t NextBits() {
    return Mix(state += 0x9E3779B97F4A7C15);
}

// Uses 31 bits, so that even the widest range times them stays below 2^63. With 0 and 10, bits of
// 0x80000000 shift to 2^30 and give 10 * 2^30 / 2^31 = 5.
int Scale(uint32_t bits, int min, int max) {
    return static_cast<int>(min + (int64_t{max} - min) * (bits >> 1) / (int64_t{1} << 31));
}

} // namespace

void Random::InitState(int64_t seed) {
    state = seed;
}

// 24 bits fit a float exactly, and dividing by the largest of them lets both 0 and 1 come out.
float Random::value() {
    return static_cast<float>(NextBits() >> 8) / 0xFFFFFF;
}

int Random::Range(int min, int max) {
    return Scale(NextBits(), min, max);
}

int Random::RangeFrom(int64_t seed, int min, int max) {
    return Scale(Mix(static_cast<uint64_t>(seed) + 0x9E3779B97F4A7C15), min, max);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

} // namespace Vesk

#pragma once

#include <cstdint>

// Integer arithmetic that is defined for every operand, so that even an overflow gives the same bits on every device.

namespace Vesk::Wrapping {

constexpr int64_t Add(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

constexpr int64_t Subtract(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

constexpr int64_t Multiply(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

constexpr int64_t Negate(int64_t a) {
    return Subtract(0, a);
}

/// Truncates toward 0. A divisor of 0 gives 0.
constexpr int64_t Divide(int64_t a, int64_t b) {
    return b == 0 ? 0 : b == -1 ? Negate(a) : a / b;
}

} // namespace Vesk::Wrapping

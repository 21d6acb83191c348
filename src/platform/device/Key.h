#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

// clang-format off
/// A key of the keyboard. One that types an ASCII character has that character's code, in lower case. A phone's back
/// button is `Escape`.
enum class SCRIPT_CLASS("Stage") Key {
    None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Digit0 = 48, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127, Up, Down, Left, Right, Home, End, Shift, Control, Alt,
};
// clang-format on

} // namespace Vesk

#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"

#include <string_view>

namespace Vesk {

/// Content lists the keys of a curve or gradient as its file does, and one is only evaluated right with its keys in the
/// order of their times: these put them in order when they are not, and log that once, naming the owner and the field.
void SortContentKeys(const Object& owner, std::string_view field, AnimationCurve* curve);
void SortContentKeys(const Object& owner, std::string_view field, Gradient* gradient);

} // namespace Vesk

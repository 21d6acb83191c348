/*
 * Both overloads forward to one template, which sorts the keys in place and warns only when
 * SortKeys returns true; a null curve or gradient is skipped without a message.
 */
#include "render/vfx/ContentKeys.h"

#include "core/logging/ZLogger.h"

namespace Vesk {
namespace {

template <class Keyed>
void Sort(const Object& owner, std::string_view field, Keyed* keyed) {
    if (keyed && keyed->SortKeys())
        ZLogger::Warning("{0} lists the keys of its {1} out of the order of their times; they are put in order",
                         owner.ToString(), field);
}

} // namespace

void SortContentKeys(const Object& owner, std::string_view field, AnimationCurve* curve) {
    Sort(owner, field, curve);
}

void SortContentKeys(const Object& owner, std::string_view field, Gradient* gradient) {
    Sort(owner, field, gradient);
}

} // namespace Vesk

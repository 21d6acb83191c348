#include "platform/object/Slab.h"

#include "platform/object/Object.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vesk {
namespace {

struct Packed : Object {
    VESK_SLAB_ALLOCATED(Packed)
    int64_t values[5] = {};
};

/// Larger than what its base's slab holds, so it lives on the general heap.
struct Larger final : Packed {
    int64_t more[64] = {};
};

TEST(Slab, LaysOutObjectsInOrderAndHandsOutAFreedPlaceFirst) {
    std::vector<Ref<Packed>> made;
    for (int i = 0; i < 100; ++i)
        made.push_back(New<Packed>());
#ifndef VESK_SLAB_OFF
    int adjacent = 0;
    for (size_t i = 1; i < made.size(); ++i)
        adjacent += std::abs(reinterpret_cast<intptr_t>(made[i].get()) -
                             reinterpret_cast<intptr_t>(made[i - 1].get())) == static_cast<intptr_t>(sizeof(Packed));
    // Only where one block ends and the next begins may two neighbours lie apart. Places that earlier objects gave back
    // come again last freed first, side by side the other way.
    EXPECT_GE(adjacent, 95);

    Packed* const freed = made[40].get();
    made[40] = nullptr;
    EXPECT_EQ(New<Packed>().get(), freed);
#endif

    // A larger derived object, and destroying it through its base, bypass the slab.
    Ref<Packed> larger = New<Larger>();
    EXPECT_EQ(As<Larger>(larger)->more[63], 0);
    larger = nullptr;
    for (const Ref<Packed>& object : made)
        if (object)
            EXPECT_EQ(object->values[4], 0);
}

} // namespace
} // namespace Vesk

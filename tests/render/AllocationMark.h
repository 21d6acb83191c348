#pragma once

#include "platform/scene/Component.h"
#include "support/Allocations.h"

namespace Vesk::Testing {

/// Notes the allocation count when its update runs, to bracket the components around it.
class AllocationMark final : public Component {
public:
    int64_t reading = 0;

private:
    void Update() override { reading = AllocationCount(); }
};

} // namespace Vesk::Testing

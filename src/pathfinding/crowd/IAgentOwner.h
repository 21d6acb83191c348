#pragma once

#include "pathfinding/fixed/DetVector3.h"

namespace Vesk {

/// What a crowd agent needs of the actor that it moves.
class SCRIPT_INTERFACE("Brenn.BrennEngine.Base") IAgentOwner {
public:
    virtual ~IAgentOwner() = default;

    virtual std::string GetOwnerName() const = 0;
    virtual DetVector3 GetLogicPos() const = 0;
    virtual DetVector3 GetLogicDir() const = 0;
    /// Blends the animation toward standing (0) or walking (1) over `time` seconds.
    virtual void SetMixValue(float value, float time) = 0;
};

} // namespace Vesk

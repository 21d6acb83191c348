#include "battle/actors/MoveLeg.h"
#include "battle/appearance/MatUtil.h"
#include "battle/combat/CatUtil.h"
#include "platform/object/CodePatch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vesk {
namespace {

/// Where a non-virtual member function's code starts.
template <class F>
const void* CodeOf(F function) {
    const void* code = nullptr;
    std::memcpy(&code, &function, sizeof code);
    return code;
}

// A downloaded patch may replace the combat geometry, the material helpers and the movement driver; a helper added
// without the mark could not be mended in the field.
TEST(PatchTargetsTest, TheCombatMaterialAndMovementHelpersCanBeRedirected) {
    const std::pair<const char*, const void*> targets[] = {
        {"CatUtil::InSector", CodeOf(&CatUtil::InSector)},
        {"CatUtil::CalcYAngle", CodeOf(&CatUtil::CalcYAngle)},
        {"CatUtil::MirrorAgentPos", CodeOf(&CatUtil::MirrorAgentPos)},
        {"CatUtil::FormatNum", CodeOf(&CatUtil::FormatNum)},
        {"MatUtil::LoadSpecialMat", CodeOf(&MatUtil::LoadSpecialMat)},
        {"MatUtil::ExChangeTo", CodeOf(&MatUtil::ExChangeTo)},
        {"MatUtil::ResetStencil", CodeOf(&MatUtil::ResetStencil)},
        {"MatUtil::GenHeatMap", CodeOf(&MatUtil::GenHeatMap)},
        {"MoveLeg::AgentTo", CodeOf(&MoveLeg::AgentTo)},
        {"MoveLeg::NearestWalkablePositionExceptMe", CodeOf(&MoveLeg::NearestWalkablePositionExceptMe)},
        {"MoveLeg::Del", CodeOf(&MoveLeg::Del)},
    };
    for (const auto& [name, code] : targets)
        EXPECT_TRUE(CodePatch::IsPatchable(code)) << name;
}

} // namespace
} // namespace Vesk

#include "diagnostics/telemetry/ApmSystem.h"
#include "diagnostics/telemetry/LogRespondData.h"
#include "platform/device/Settings.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "support/Content.h"

#include <gtest/gtest.h>

extern "C" int vesk_diagnostics_patch_posts = 0;

namespace Vesk::Testing {
namespace {

// A telemetry report makes a post of its own, with a time limit, in place of the plain fire-and-forget post. Once a
// patch has replaced that post, every report must reach the replacement. A patch stays
// for the life of the process, so this runs in a child of its own.
TEST(DiagnosticsPatchTest, APatchReachesTheCallsThatTheReportsShortCutsStandIn) {
    const auto patchedReports = [] {
        // Nobody listens there: the patch sends nothing.
        Settings::Set("telemetry.apmHost", "127.0.0.1:9");
        Settings::Set("telemetry.apmKey", "0123456789abcdef0");
        if (CodePatch::HasRedirected())
            std::exit(2);

        const Bytes patch = ReadFile(BuildPath("patches/vesk-diagnostics-patch.so"));
        if (CodePatch::Load(CodePatch::Stamp(patch, CodePatch::ProgramBuildId())) != 1 || !CodePatch::HasRedirected())
            std::exit(3);
        ApmSystem::Send(LogRespondData::RES_WRITE_FAILED, "a report");
        if (vesk_diagnostics_patch_posts != 1)
            std::exit(4);
        std::exit(0);
    };
    EXPECT_EXIT(patchedReports(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vesk::Testing

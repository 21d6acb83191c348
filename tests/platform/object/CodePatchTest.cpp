#include "platform/object/CodePatch.h"

#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/Marks.h"
#include "support/Content.h"

#include <gtest/gtest.h>

extern "C" int vesk_patch_ran = 0;

namespace Vesk::Testing {

PATCHABLE int PatchTarget(int value);
int PatchTarget(int value) {
    return value + 1;
}

int PlainValue(int value);
__attribute__((noinline)) int PlainValue(int value) {
    return value - 1;
}

namespace {

Bytes Patch(std::string_view variant) {
    return ReadFile(BuildPath(Format("patches/vesk-test-patch-{0}.so", variant)));
}

int (*volatile target)(int) = &PatchTarget;

// A patch stays for the life of the process, so each test compares with what the earlier ones left.
TEST(CodePatch, RefusesAnotherBuildsPatchBeforeAnyOfItRuns) {
    vesk_patch_ran = 0;
    const int before = target(5);
    EXPECT_THROW(CodePatch::Load(Patch("good")), PatchError) << "a patch that was never stamped";
    EXPECT_THROW(CodePatch::Load(CodePatch::Stamp(Patch("good"), "0123abcd")), PatchError);
    EXPECT_EQ(vesk_patch_ran, 0);
    EXPECT_EQ(target(5), before);
}

TEST(CodePatch, RefusesAPatchThatNamesWhatItCannotRedirect) {
    // Refused whether or not a patch was kept before it: the one kept must not answer for the new one.
    for (const bool afterAKeptOne : {false, true}) {
        if (afterAKeptOne)
            ASSERT_EQ(CodePatch::Load(CodePatch::Stamp(Patch("good"), CodePatch::ProgramBuildId())), 1);
        const int before = target(5);
        for (const std::string_view variant : {"unknown", "unpatchable"}) {
            EXPECT_THROW(CodePatch::Load(CodePatch::Stamp(Patch(variant), CodePatch::ProgramBuildId())), PatchError)
                << variant << (afterAKeptOne ? " after a kept patch" : "");
            EXPECT_EQ(target(5), before) << "nothing of a refused patch is redirected";
        }
    }
    EXPECT_FALSE(CodePatch::IsPatchable(reinterpret_cast<const void*>(&PlainValue)));
    EXPECT_THROW(CodePatch::Stamp(AsBytes("no field"), "x"), PatchError);
}

TEST(CodePatch, RedirectsEveryCaller) {
    ASSERT_FALSE(CodePatch::ProgramBuildId().empty());
    vesk_patch_ran = 0;
    EXPECT_EQ(CodePatch::Load(CodePatch::Stamp(Patch("good"), CodePatch::ProgramBuildId())), 1);
    EXPECT_EQ(vesk_patch_ran, 1);
    EXPECT_EQ(PatchTarget(5), 15);
    EXPECT_EQ(target(7), 21);
    // A later patch may redirect the same function again.
    vesk_patch_ran = 0;
    EXPECT_EQ(CodePatch::Load(CodePatch::Stamp(Patch("good"), CodePatch::ProgramBuildId())), 1);
    EXPECT_EQ(vesk_patch_ran, 1) << "the later patch is loaded itself";
    EXPECT_EQ(target(2), 6);
}

TEST(CodePatch, GivesRedirectedFunctionsTheirOwnCodeBack) {
    const RedirectionWatch watch = {reinterpret_cast<const void*>(&PatchTarget)};
    // Twice over, so that a function redirected by two patches gets back the program's code, not the first patch's.
    for (int load = 0; load < 2; ++load)
        ASSERT_EQ(CodePatch::Load(CodePatch::Stamp(Patch("good"), CodePatch::ProgramBuildId())), 1);
    ASSERT_TRUE(watch.IsAnyRedirected());
    EXPECT_EQ(CodePatch::RestoreAll(), 1);
    EXPECT_EQ(target(5), 6);
    EXPECT_FALSE(CodePatch::IsRedirected(reinterpret_cast<const void*>(&PatchTarget)));
    EXPECT_FALSE(CodePatch::HasRedirected());
    EXPECT_FALSE(watch.IsAnyRedirected()) << "a watch hears of the functions given back";
    EXPECT_EQ(CodePatch::RestoreAll(), 0);
    // The function can be patched again afterwards.
    EXPECT_EQ(CodePatch::Load(CodePatch::Stamp(Patch("good"), CodePatch::ProgramBuildId())), 1);
    EXPECT_EQ(target(5), 15);
}

} // namespace
} // namespace Vesk::Testing

#include "net/download/SWDownloadFile.h"
#include "packer/TemporaryFolder.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "support/Content.h"
#include "support/DevServer.h"

#include <gtest/gtest.h>

extern "C" int vesk_net_patch_size_reads = 0;

namespace Vesk::Testing {
namespace {

// A download's poll gives its size through `GetDownloadSize` on every path, not only after it has handled a record.
// Once a patch has replaced that function, every poll must reach the replacement. A patch stays for the life of the
// process, so this runs in a child of its own.
TEST(NetPatchTest, APatchReachesTheCallsThatTheDownloadsShortCutsStandIn) {
    // The child's code, given once the server and the downloads are gone.
    const auto patchedDownloads = [] {
        const int code = [] {
            DevServer server;
            server.SetFault("/a.bin", "silent");
            TemporaryFolder folder;
            const auto download = [&] {
                return New<SWDownloadFile>(server.Url("/a.bin"), "", folder.path() + "/a.bin", false, 0);
            };
            const Ref<SWDownloadFile> idle = download(), waiting = download();
            if (CodePatch::HasRedirected() || idle->Update() != 0)
                return 2;

            const Bytes patch = ReadFile(BuildPath("patches/vesk-net-patch.so"));
            if (CodePatch::Load(CodePatch::Stamp(patch, CodePatch::ProgramBuildId())) != 1 ||
                !CodePatch::HasRedirected())
                return 3;
            // Not started yet, and started with nothing to report while the server keeps silent.
            if (idle->Update() != 4242 || vesk_net_patch_size_reads != 1)
                return 4;
            waiting->Start([](int, const std::string&) {});
            if (waiting->Update() != 4242 || vesk_net_patch_size_reads != 2)
                return 5;
            waiting->Cancel();
            return 0;
        }();
        std::exit(code);
    };
    EXPECT_EXIT(patchedDownloads(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vesk::Testing

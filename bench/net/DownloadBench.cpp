/*
 * Compares a download that checks its digest with curl followed by md5sum, on the same 256 MiB
 * file from a local test server, and times the splitting of small network frames. The file and
 * server are made on first use and shared by both download benchmarks. Each iteration removes its
 * target, so every download starts without one.
 */
#include "core/files/MD5Hash.h"
#include "core/files/PathUtils.h"
#include "net/connection/SNFrameSplitter.h"
#include "net/download/SWDownloadFile.h"
#include "platform/crypto/Md5.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "support/DevServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <thread>

using namespace Vesk;

namespace {

constexpr int64_t FileSize = 256 * 1024 * 1024;

/// One server and one large file for all the runs.
struct LargeFile {
    // The server is a member and so is already constructed here, which gives the file a root to be
    // written to. The digest is taken from the same blocks as they are written, without reading
    // the file back.
    LargeFile() {
        Bytes block(1024 * 1024);
        std::mt19937 random(5);
        File file(server.root() + "/large.bin", File::Mode::Overwrite);
        Md5 digest;
        // The size is a whole number of blocks, so 256 rounds of 1 MiB end exactly at FileSize.
        for (int64_t written = 0; written < FileSize; written += std::ssize(block)) {
            for (uint8_t& byte : block)
                byte = static_cast<uint8_t>(random());
            file.Write(block);
            digest.Add(block);
        }
        md5 = digest.Finish();
    }

    Testing::DevServer server;
    std::string md5;
};

LargeFile& Large() {
    static LargeFile large;
    return large;
}

void DownloadWithItsDigest(benchmark::State& state) {
    LargeFile& large = Large();
    const std::string target = PathUtils::root() + "/large.bin";
    for (auto _ : state) {
        const auto download = New<SWDownloadFile>(large.server.Url("/large.bin"), large.md5, target, false, FileSize);
        // Here 1 stands for still running: the loop below ends when the callback stores another
        // value.
        int result = 1;
        download->Start([&](int res, std::string) { result = res; });
        while (result == 1) {
            download->Update();
            // The pause keeps the polling from taking a whole core; it can add about a millisecond
            // to the time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (result != SWDownloadFile::SWDF_SUCCESS)
            state.SkipWithError("The download failed");
        std::filesystem::remove(target);
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void CurlThenMd5sum(benchmark::State& state) {
    LargeFile& large = Large();
    const std::string target = PathUtils::root() + "/curl.bin";
    // With &&, the command succeeds only if both programs do, so one status check covers the two.
    const std::string command =
        Format("curl -s -o {0} {1} && md5sum {0} > /dev/null", target, large.server.Url("/large.bin"));
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl or md5sum failed");
        std::filesystem::remove(target);
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

BENCHMARK(DownloadWithItsDigest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CurlThenMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// Frames of up to 1,024 bytes, header included, one per read: the splitter's steady state.
void ReceiveSmallFrames(benchmark::State& state) {
    SNFrameSplitter splitter;
    SNQueue<Ref<SNBuffer>> incoming;
    Bytes frame(1024, 7);
    // The header is the body's length in two bytes, high byte first: 1022 is 0x03FE, so 0x03 and
    // 0xFE, and 2 + 1022 fills the 1,024 bytes.
    frame[0] = (1022 >> 8) & 0xFF;
    frame[1] = 1022 & 0xFF;
    for (auto _ : state) {
        splitter.ProcessBuffer(frame, incoming);
        // Taking the buffer out each time keeps the queue from growing over the run.
        incoming.Dequeue().value()->Recycle();
    }
    state.SetBytesProcessed(state.iterations() * std::ssize(frame));
}

BENCHMARK(ReceiveSmallFrames);

} // namespace

#include "core/logging/ZLogger.h"
#include "fuzz/Readers.h"
#include "packer/TemporaryFolder.h"
#include "platform/device/Application.h"
#include "platform/io/File.h"

// The one fuzz target: an input's first byte picks the reader, and the rest is what that reads.
// `vesk-fuzz -runs=N [CORPUS]` takes libFuzzer's options, and always starts from the readers' seeds as well.

using namespace Vesk;

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*test)(const uint8_t* data, size_t size));

namespace {

int TestOneInput(const uint8_t* data, size_t size) {
    const auto readers = Testing::FuzzedReaders();
    try {
        if (size > 0)
            readers[data[0] % readers.size()].read({data + 1, size - 1});
    } catch (const Error&) {
        // Refusing an input is what a reader should do.
    }
    return 0;
}

void WriteSeeds(const std::string& folder) {
    uint8_t index = 0;
    for (const Testing::FuzzedReader& reader : Testing::FuzzedReaders()) {
        Bytes seed = reader.seed();
        reader.read(seed);
        seed.insert(seed.begin(), index++);
        File((folder + '/').append(reader.name), File::Mode::Overwrite).Write(seed);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The driver ends the process with exit().
    static std::optional<TemporaryFolder> scratch(std::in_place);
    std::atexit([] { scratch.reset(); });
    scratch->HostApplication();
    ZLogger::SetLogLevels(LogLevel::NONE);

    std::string seeds = Application::persistentDataPath() + "/seeds";
    WriteSeeds(seeds);
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(seeds.data());
    argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    return LLVMFuzzerRunDriver(&argc, &argv, TestOneInput);
}

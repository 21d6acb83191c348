#include "core/logging/ZLogger.h"
#include "fuzz/Readers.h"
#include "packer/TemporaryFolder.h"
#include "platform/device/Application.h"
#include "platform/io/File.h"

#include <cstdio>
#include <cstdlib>

// The one fuzz target: an input's first byte picks the reader, and the rest is what that reads.
// `vesk-fuzz -runs=N [CORPUS]` takes libFuzzer's options, and always starts from the readers' seeds as well.
// With VESK_FUZZ_READER set to a reader's name, every input goes to that reader alone, first byte included;
// set to "list", it prints the names.

using namespace Vesk;

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*test)(const uint8_t* data, size_t size));

namespace {

const Testing::FuzzedReader* pinned = nullptr;

const Testing::FuzzedReader* PinnedReader() {
    const char* name = std::getenv("VESK_FUZZ_READER");
    if (name == nullptr || *name == '\0')
        return nullptr;
    const bool list = std::string_view(name) == "list";
    for (const Testing::FuzzedReader& reader : Testing::FuzzedReaders()) {
        if (list)
            std::printf("%.*s\n", static_cast<int>(reader.name.size()), reader.name.data());
        else if (reader.name == name)
            return &reader;
    }
    if (!list)
        std::fprintf(stderr, "VESK_FUZZ_READER: no reader is called \"%s\"; \"list\" lists them\n", name);
    std::exit(list ? 0 : 2);
}

int TestOneInput(const uint8_t* data, size_t size) {
    const auto readers = Testing::FuzzedReaders();
    try {
        if (pinned != nullptr)
            pinned->read({data, size});
        else if (size > 0)
            readers[data[0] % readers.size()].read({data + 1, size - 1});
    } catch (const Error&) {
        // Refusing an input is what a reader should do.
    }
    return 0;
}

void WriteSeeds(const std::string& folder) {
    const auto readers = Testing::FuzzedReaders();
    for (const Testing::FuzzedReader& reader : readers) {
        if (pinned != nullptr && pinned != &reader)
            continue;
        Bytes seed = reader.seed();
        reader.read(seed);
        if (pinned == nullptr)
            seed.insert(seed.begin(), static_cast<uint8_t>(&reader - readers.data()));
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
    pinned = PinnedReader();

    std::string seeds = Application::persistentDataPath() + "/seeds";
    WriteSeeds(seeds);
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(seeds.data());
    argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    return LLVMFuzzerRunDriver(&argc, &argv, TestOneInput);
}

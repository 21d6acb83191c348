#include "packer/Packer.h"
#include "packer/TemporaryFolder.h"
#include "platform/device/Settings.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/FrameLoop.h"

#include <CLI/CLI.hpp>

using namespace Vesk;

int main(int argc, char** argv) {
    std::vector<std::string> sources;
    std::string output;
    std::string settings;

    CLI::App app("Turns folders of source files into bundles.", "vesk-pack");
    app.add_option("sources", sources, "Source folders; a later one replaces files of an earlier one")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("-o,--output", output, "Where the packed files go")->type_name("DIR")->required();
    app.add_option("--settings", settings, "The settings that the client will run with")->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);

    try {
        const TemporaryFolder scratch;
        scratch.HostApplication();
        const ScopeExit quit(FrameLoop::Quit);
        if (!settings.empty())
            Settings::Load(settings);

        Packer packer;
        for (const std::string& source : sources)
            packer.AddFolder(source);
        packer.Pack().WriteTo(output);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "vesk-pack: " << error.what() << '\n';
        return 1;
    }
}

#include "packer/ContentLayout.h"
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
    ContentLayout layout;
    std::string server;
    std::vector<std::string> packages;
    bool application = false;
    app.add_flag("--application", application, "Adds the launcher list and the game version list to the output");
    app.add_option("--server", server, "Also lays the content out as a content server's tree here")->type_name("DIR");
    app.add_option("--revision", layout.revision, "The revision of every file, in the server's names");
    app.add_option("--update-value", layout.updateValue, "The folder that the configuration points the server to");
    app.add_option("--major", layout.major, "The major version of the game list");
    app.add_option("--version-a", layout.versionA, "The last common package that the major version includes");
    app.add_option("--package", packages, "An update package: NAME.zip=PREFIX[,PREFIX...]");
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
        PackedContent content = packer.Pack();
        if (application)
            layout.CompleteApplication(content);
        content.WriteTo(output);
        for (const std::string& package : packages) {
            const size_t equals = package.find('=');
            if (equals == std::string::npos)
                throw std::runtime_error("--package wants NAME.zip=PREFIX[,PREFIX...]: " + package);
            ContentLayout::Package entry{package.substr(0, equals), {}};
            std::string rest = package.substr(equals + 1);
            for (size_t at; (at = rest.find(',')) != std::string::npos; rest.erase(0, at + 1))
                entry.prefixes.push_back(rest.substr(0, at));
            entry.prefixes.push_back(rest);
            layout.packages.push_back(std::move(entry));
        }
        if (!server.empty())
            layout.WriteServerTree(content, server);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "vesk-pack: " << error.what() << '\n';
        return 1;
    }
}

#include "packer/ContentLayout.h"
#include "packer/Packer.h"
#include "packer/TemporaryFolder.h"
#include "platform/device/Settings.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/FrameLoop.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>

using namespace Vesk;

namespace {

namespace fs = std::filesystem;

/// Whether a folder is `source` itself or lies inside it, where the next pack of that source would take it in.
bool IsInside(const std::string& folder, const std::string& source) {
    const fs::path relative = fs::weakly_canonical(folder).lexically_relative(fs::canonical(source));
    return !relative.empty() && *relative.begin() != "..";
}

void CheckOutside(std::string_view option, const std::string& folder, const std::vector<std::string>& sources) {
    for (const std::string& source : sources)
        if (!folder.empty() && IsInside(folder, source))
            throw std::runtime_error(Format("{0} {1} lies inside the source folder {2}", option, folder, source));
}

/// An empty value names no folder, where a build script's variable that is not set would pass one: the option was
/// then taken as not given, and a pack without its server's tree reported success.
const CLI::Validator NamesAFolder(
    [](const std::string& name) { return name.empty() ? std::string("an empty name names no folder") : ""; }, "");

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> sources;
    std::string output;
    std::string settings;

    CLI::App app("Turns folders of source files into bundles.", "vesk-pack");
    app.add_option("sources", sources, "Source folders; a later one replaces files of an earlier one")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("-o,--output", output, "Where the packed files go")
        ->type_name("DIR")
        ->required()
        ->check(NamesAFolder);
    app.add_option("--settings", settings, "The settings that the client will run with")->check(CLI::ExistingFile);
    ContentLayout layout;
    std::string server;
    std::vector<std::string> packages;
    bool application = false;
    app.add_flag("--application", application, "Adds the launcher list and the game version list to the output");
    CLI::Option* serverOption =
        app.add_option("--server", server, "Also lays the content out as a content server's tree here")
            ->type_name("DIR")
            ->check(NamesAFolder);
    app.add_option("--revision", layout.revision,
                   "The revision of every file changed since the published release, in the server's names");
    // Both go into the server's tree only: without one, they were left out without a word.
    app.add_option("--update-value", layout.updateValue, "The folder that the configuration points the server to")
        ->needs(serverOption);
    app.add_option("--major", layout.major, "The major version of the game list");
    app.add_option("--version-a", layout.versionA, "The last common package that the major version includes");
    app.add_option("--package", packages, "An update package: NAME.zip=PREFIX[,PREFIX...]")->needs(serverOption);
    CLI11_PARSE(app, argc, argv);

    try {
        // A file above the size limit is then an error that names it, rather than a kill without a word.
        std::signal(SIGXFSZ, SIG_IGN);
        CheckOutside("--output", output, sources);
        CheckOutside("--server", server, sources);
        const TemporaryFolder scratch;
        scratch.HostApplication();
        const ScopeExit quit(FrameLoop::Quit);
        if (!settings.empty())
            Settings::Load(settings);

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

        Packer packer;
        packer.compileShaders = true;
        for (const std::string& source : sources)
            packer.AddFolder(source);
        PackedContent content = packer.Pack();
        layout.FollowLauncher(content);
        // Nothing is written before all of it is known to be right.
        if (application || !server.empty())
            layout.Check(content);
        if (!server.empty())
            layout.CheckPublishedRevision(content, server);
        if (application)
            layout.CompleteApplication(content);
        // The server's folders are made first: one that cannot be made then leaves the output as it was.
        if (!server.empty())
            fs::create_directories(fs::path(server) / layout.updateValue / "res");
        content.WriteTo(output);
        if (!server.empty())
            layout.WriteServerTree(content, server);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "vesk-pack: " << error.what() << '\n';
        return 1;
    }
}

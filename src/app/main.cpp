#include "app/Host.h"
#include "platform/object/LeakCheck.h"
#include "platform/object/Text.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

/// A length of time above zero. The library's own check of a positive number would print the largest double in full.
/// The length is kept as a float, which would turn a number that is too small into frames of no time at all, and one
/// that is too large into frames without end.
const CLI::Validator AboveZero(
    [](std::string& text) -> std::string {
        const std::optional<double> value = Vesk::ParseDouble(text);
        if (!value || !std::isfinite(*value) || *value <= 0)
            return "Value " + text + " must be a number above 0";
        if (*value > std::numeric_limits<float>::max() || static_cast<float>(*value) == 0)
            return "Value " + text + " is too small or too large for the length of a frame";
        return "";
    },
    "");

/// An empty value names nothing, where a script's variable that is not set would pass one: a screenshot asked for so
/// was not taken, and the run reported success.
const CLI::Validator NamesAFile(
    [](const std::string& name) { return name.empty() ? std::string("an empty name names no file or folder") : ""; },
    "");

/// A client started with a standard stream closed would give its number to the first file that it opens, and the
/// console's lines would then be written into that file: the log, a download or a socket. Each closed one reads from or
/// writes to nothing instead. False when that cannot be done.
bool OpenClosedStandardStreams() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is taken, which is this one, as those below it are open.
        if (open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY) != stream)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!OpenClosedStandardStreams()) {
        std::cerr << "vesk: a closed standard stream cannot be opened on /dev/null: " << std::strerror(errno) << '\n';
        return 1;
    }
    Vesk::HostOptions options;
    std::vector<int> size = {options.width, options.height};

    CLI::App app("Runs the Vesk client.", "vesk");
    app.add_option("--package", options.package, "The installed application's files (required)")
        ->type_name("DIR")
        ->check(NamesAFile);
    app.add_option("--data", options.data, "The persistent folder, which is created (required)")
        ->type_name("DIR")
        ->check(NamesAFile);
    app.add_option("--settings", options.settings, "Settings on top of the package's")->check(CLI::ExistingFile);
    app.add_option("--input", options.input, "Timed touches and keys to play")->check(CLI::ExistingFile);
    app.add_option("--screenshot", options.screenshot, "Writes the last frame as a PNG file")
        ->type_name("FILE")
        ->check(NamesAFile);
    app.add_flag("--headless", options.headless, "Opens no window");
    app.add_flag("--no-android", options.withoutAndroid, "Runs without an Android side");
    app.add_option("--size", size, "The screen in pixels")
        ->type_name("WxH")
        ->delimiter('x')
        ->expected(2)
        ->check(CLI::Range(1, 8192));
    app.add_option("--frames", options.frames, "Quits after this many frames")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    app.add_option("--fixed-step", options.fixedStep, "Gives every frame this length, and does not wait between them")
        ->type_name("SECONDS")
        ->check(AboveZero);
    CLI11_PARSE(app, argc, argv);
    // Asked for after the parse, so that an argument that is not known at all is what gets reported.
    for (const char* required : {"--package", "--data"})
        if (app.count(required) == 0)
            return app.exit(CLI::RequiredError(required));
    options.width = size[0];
    options.height = size[1];

    int status = 0;
    try {
        if (Vesk::Host(options).Run()) {
            // A restart is a new process, so that nothing of this run's state is left. Libraries open descriptors
            // that would outlive the exec (the web transfers' wake-up pair is one), so all but the standard three
            // are closed by it.
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            execv("/proc/self/exe", argv);
            throw std::runtime_error(std::string("the restart failed: ") + std::strerror(errno));
        }
    } catch (const std::exception& error) {
        std::cerr << "vesk: " << error.what() << '\n';
        status = 1;
    }
    Vesk::CheckLeaksBeforeExit();
    return status;
}

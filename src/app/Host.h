#pragma once

#include <optional>
#include <string>

namespace Vesk {

/// What the command line says.
struct HostOptions {
    std::string package;
    std::string data;
    std::string settings;
    std::string input;
    std::string screenshot;
    bool headless = false;
    /// Runs as on a device without an Android side.
    bool withoutAndroid = false;
    int width = 1280;
    int height = 720;
    std::optional<int> frames;
    std::optional<float> fixedStep;
};

/// Runs the client as a device would: opens the package, loads its first scene, runs frames and quits in order.
class Host {
public:
    /// Throws when the package or the settings cannot be used.
    explicit Host(HostOptions options);

    /// Until the game quits, a signal arrives or the frames that were asked for have run. True when the game asked to
    /// be restarted: the caller then runs the client anew.
    bool Run();

private:
    void LoadSettings() const;
    void StartActivity();
    void RunFrames();

    HostOptions _options;
    /// When the restart that the game asked for is due, in whole milliseconds of the clock, so that a delay counted in
    /// frames ends on the frame it should.
    std::optional<int64_t> _restartAt;
    bool _isRestarting = false;
};

} // namespace Vesk

#pragma once

#include "platform/object/Marks.h"

#include <atomic>
#include <string>

namespace Vesk {

/// The kind of device the client believes it runs on.
enum class SCRIPT_CLASS("Stage") RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

/// The running program: where its files are, how fast it runs and whether it should end.
class SCRIPT_CLASS("Stage") Application {
public:
    /// The host calls this once, before anything else runs. It creates the persistent folder.
    NO_SCRIPT static void SetFolders(const std::string& package, const std::string& persistent);

    /// The installed, read-only files. Both paths are absolute and have no trailing slash.
    PROPERTY static const std::string& packagePath();
    /// What the game writes and keeps between runs.
    PROPERTY static const std::string& persistentDataPath();

    /// The version name of the installed application, such as "1.2.3": the setting "application.version".
    PROPERTY static std::string version();

    /// The setting "application.platform": "android" or "ios"; anything else is the desktop. Lets a desktop build take
    /// the paths of a phone, for tests and for trying the phone's probes.
    PROPERTY static RuntimePlatform platform();
    PROPERTY static bool isMobilePlatform() { return platform() != RuntimePlatform::LinuxPlayer; }

    /// Ends the program after this frame. Any thread, and a signal handler, may call it.
    static void Quit() { _quitRequested = true; }
    NO_SCRIPT static bool IsQuitRequested() { return _quitRequested; }

    /// Frames a second; below 1, the host chooses.
    static inline int targetFrameRate = -1;

private:
    static inline std::atomic<bool> _quitRequested = false;
};

} // namespace Vesk

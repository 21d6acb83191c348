#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// Screenshots of moments that only the client itself sees, such as the game update on its way, so that a headless run
/// can leave a picture of them. The setting "screenshots.moments" lists the names to take; each is taken once, of the
/// frame in which it was first reached, as "<name>.png" in "screenshots.folder". Main thread only.
class SCRIPT_CLASS("Vesk") MomentScreenshots {
public:
    /// Saves this frame when it ends, if the setting asks for the moment and it has not been taken yet.
    static void Reach(const std::string& name);
    /// Whether the moment has been reached in this process and was asked for.
    static bool IsTaken(const std::string& name);
    /// The folder that the pictures go to.
    static std::string Folder();
};

} // namespace Vesk

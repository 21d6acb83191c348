/*
 * Turns a reached moment into a picture in two steps. Reach checks the setting and puts the name
 * into two containers; the Present hook then runs SaveDue, which drains one of them into PNG
 * files, while the other keeps the name for the life of the process.
 */
#include "launcher/driver/MomentScreenshots.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Application.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Error.h"
#include "platform/tasks/FrameHook.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

namespace Vesk {

namespace {

// Filled when a picture is queued, so IsTaken can be true before its file exists.
std::set<std::string> taken;
std::vector<std::string> due;

bool IsAskedFor(const std::string& name) {
    const Json moments = Settings::Get("screenshots.moments");
    if (moments.IsNull())
        return false;
    // Thrown out through Reach to its caller; a list entry that is no string is merely passed
    // over.
    if (!moments.IsArray())
        throw DataError("The setting \"screenshots.moments\" must be a list of names");
    return std::ranges::any_of(moments.AsArray(),
                               [&](const Json& moment) { return moment.IsString() && moment.AsString() == name; });
}

/// At the end of the frame, when everything of it has been drawn.
void SaveDue() {
    // The queue is emptied before the first save, so a save that throws is not tried again next
    // frame.
    for (const std::string& name : std::exchange(due, {})) {
        const std::string path = MomentScreenshots::Folder() + "/" + name + ".png";
        std::filesystem::create_directories(MomentScreenshots::Folder());
        Graphics::SaveScreenshot(path);
        ZLogger::InfoNoStack("Screenshot of the moment \"{0}\": {1}", name, path);
    }
}

// Declared after both containers, so it is destroyed before them.
const FrameHook saveDue(FramePhase::Present, SaveDue);

} // namespace

void MomentScreenshots::Reach(const std::string& name) {
    // The set is looked up first, which spares a repeated call the read of the setting.
    if (taken.contains(name) || !IsAskedFor(name))
        return;
    taken.insert(name);
    due.push_back(name);
}

bool MomentScreenshots::IsTaken(const std::string& name) {
    return taken.contains(name);
}

std::string MomentScreenshots::Folder() {
    return Settings::GetString("screenshots.folder", Application::persistentDataPath() + "/screenshots");
}

} // namespace Vesk

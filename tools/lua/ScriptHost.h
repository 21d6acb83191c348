#pragma once

#include "platform/device/Key.h"
#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"

#include <optional>

namespace Vesk {

/// The global `host` of vesk-lua: what a device and its player would do. Time stands still between these calls.
class SCRIPT_CLASS("Tools") ScriptHost {
public:
    static void step(int frames = 1, float secondsPerFrame = 1.0f / 60);

    /// Runs frames of a millisecond until the condition holds, for what takes real time: workers and sockets. Throws
    /// after 30 seconds.
    static void run_until(const Delegate<bool()>& condition);

    /// Packs sources, given as path and text, into the package or another folder.
    static void pack(const OrderedMap<std::string, Bytes>& sources, const std::optional<std::string>& folder = {});
    /// The same for folders of sources, of which a later one replaces files of an earlier one.
    static void pack_folders(const std::vector<std::string>& sources, const std::optional<std::string>& folder = {});

    /// Gives a setting the value of a JSON text.
    static void setting(std::string_view name, std::string_view json);

    static void resize(int width, int height);
    /// Writes the last frame as a PNG file.
    static void screenshot(const std::string& path);

    /// Fingers and keys, which the following frames see. Positions are pixels from the lower left corner.
    static void press(float x, float y, int finger = 0);
    static void move(float x, float y, int finger = 0);
    static void release(int finger = 0);
    static void key(Key key, bool isDown);
    static void axis(std::string name, float value);
    /// Text from the keyboard, in UTF-8, and the device's acceleration in units of gravity.
    static void type_text(std::string text);
    static void accelerate(float x, float y, float z);
    /// Starts an input script, given as its JSON text.
    static void play_input(std::string_view json);
};

} // namespace Vesk

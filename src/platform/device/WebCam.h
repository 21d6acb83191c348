#pragma once

#include "platform/graphics/Texture2D.h"

#include <set>
#include <string>
#include <vector>

namespace Vesk {

/// One camera of the device.
struct SCRIPT_CLASS("Stage") WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
    /// How far the picture must be turned, clockwise in degrees, to stand upright.
    int rotationAngle = 0;
};

/// The runtime permissions that the player has granted. The host, or a test, grants and revokes them.
class SCRIPT_CLASS("Stage") Permission {
public:
    static bool HasUserAuthorizedPermission(const std::string& permission) { return granted.contains(permission); }

    NO_SCRIPT static inline std::set<std::string> granted;
};

/// The live picture of a device camera. This machine has no camera to read, so the devices are a list that the host
/// or a test fills, and each shows a synthetic picture: a gradient tinted by the device's place in the list.
class SCRIPT_CLASS("Stage") WebCamTexture final : public Object {
public:
    /// A device that is not in the list shows nothing.
    WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight, int requestedFPS);

    static inline std::vector<WebCamDevice> devices;

    void Play();
    void Stop();
    PROPERTY bool isPlaying() const { return _isPlaying; }
    PROPERTY const std::string& deviceName() const { return _deviceName; }
    PROPERTY int videoRotationAngle() const;
    PROPERTY int width() const { return _width; }
    PROPERTY int height() const { return _height; }
    PROPERTY int requestedFPS() const { return _fps; }
    /// The picture, none until it plays.
    PROPERTY Ref<Texture2D> texture() const { return _picture; }

private:
    const WebCamDevice* Device() const;

    std::string _deviceName;
    int _width;
    int _height;
    int _fps;
    bool _isPlaying = false;
    Ref<Texture2D> _picture;
};

} // namespace Vesk

/*
 * Looks its device up by name in a shared list on each call, and paints one still picture when
 * playback starts. Stopping clears only the flag, so the last picture stays until the next start
 * paints another.
 */
#include "platform/device/WebCam.h"

#include <algorithm>

namespace Vesk {

WebCamTexture::WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight, int requestedFPS)
    : _deviceName(std::move(deviceName)), _width(std::clamp(requestedWidth, 1, 4096)),
      _height(std::clamp(requestedHeight, 1, 4096)), _fps(requestedFPS) {}

// Of devices with the same name the first is found. The pointer leads into `devices`, so it must
// not be kept across a change of that list.
const WebCamDevice* WebCamTexture::Device() const {
    const auto found = std::ranges::find(devices, _deviceName, &WebCamDevice::name);
    return found == devices.end() ? nullptr : &*found;
}

int WebCamTexture::videoRotationAngle() const {
    const WebCamDevice* device = Device();
    return device ? device->rotationAngle : 0;
}

void WebCamTexture::Play() {
    const WebCamDevice* device = Device();
    if (!device || _isPlaying)
        return;
    // Stays strictly between 0 and 1: a single device gets 1/2, two get 1/3 and 2/3.
    const float tint = static_cast<float>(device - devices.data() + 1) / static_cast<float>(devices.size() + 1);
    std::vector<Color> pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height));
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
            pixels[static_cast<size_t>(y) * _width + x] =
                Color(static_cast<float>(x) / static_cast<float>(_width), tint, static_cast<float>(y) / _height, 1);
    _picture = New<Texture2D>(_width, _height);
    _picture->SetPixels(pixels);
    _picture->Apply();
    _isPlaying = true;
}

void WebCamTexture::Stop() {
    _isPlaying = false;
}

} // namespace Vesk

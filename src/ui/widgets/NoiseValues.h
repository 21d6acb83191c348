#pragma once

#include "platform/graphics/Material.h"

namespace Vesk {

/// The values that the glitch and noise shaders read, and the keywords that they switch. A keyword is switched off
/// only by the driver that switched it on, and only once.
struct NoiseValues {
    static constexpr std::string_view LineBlockKeyword = "LINE_BLOCK";
    static constexpr std::string_view ScanLineKeyword = "SCAN_LINE";
    static constexpr std::string_view BlockKeyword = "BLOCK";

    float timeValue = 0;
    float fade = 1;
    float lineBlockStrength = 0;
    float contrast = 1;
    float saturation = 1;
    float brightness = 1;
    bool useRGBSplit = false;
    bool useLineBlock = false;
    bool useScanLine = false;
    bool useBlock = false;

    bool lastUseLineBlock = false;
    bool lastUseScanLine = false;
    bool lastUseBlock = false;

    void Forget() { lastUseLineBlock = lastUseScanLine = lastUseBlock = false; }
    void WriteTo(Material& material);
};

} // namespace Vesk

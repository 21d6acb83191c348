#pragma once

#include "platform/graphics/Material.h"

namespace Vesk {

/// The values that the glitch and noise shaders read. The art images take them as their own stored fields.
struct NoiseValues {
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
};

/// Which keywords a driver has switched on. A keyword is switched off only by the driver that switched it on, and only
/// once.
struct NoiseKeywords {
    static constexpr std::string_view LineBlockKeyword = "LINE_BLOCK";
    static constexpr std::string_view ScanLineKeyword = "SCAN_LINE";
    static constexpr std::string_view BlockKeyword = "BLOCK";

    bool& lineBlock;
    bool& scanLine;
    bool& block;

    void Forget() { lineBlock = scanLine = block = false; }
    /// Sets the values and switches the keywords.
    void Write(Material& material, const NoiseValues& values);
};

} // namespace Vesk

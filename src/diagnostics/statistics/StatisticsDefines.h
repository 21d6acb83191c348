/*
 * Holds the strings that event reports use for types, keys and quality levels as compile-time
 * constants. A string_view does not turn into a std::string by itself, so code that needs one as a
 * map key converts it explicitly, as the constructor of EventStatisticsData does.
 */
#pragma once

#include "platform/object/Marks.h"

#include <string_view>

namespace Vesk {

/// The kinds of event report.
struct SCRIPT_CLASS("PerformanceStatic") EventDefine {
    // A type added here gets no empty map at the start until that constructor lists it too.
    static constexpr std::string_view DeviceInfo = "DeviceInfo";
    static constexpr std::string_view Runtime = "Runtime";
    static constexpr std::string_view Cutom = "Cutom";
};

/// The keys of the device and quality events.
struct SCRIPT_CLASS("PerformanceStatic") QualityEventDefine {
    static constexpr std::string_view OpenGLVer = "OpenGLVer";
    static constexpr std::string_view NetworkType = "NetworkType";
    static constexpr std::string_view RecQuality = "RecQuality";
    static constexpr std::string_view ASTC = "ASTC";
    // The text can differ from the constant's name, as here, in RefreshRate and in ComputeShader.
    static constexpr std::string_view Resolution = "Res";
    static constexpr std::string_view RefreshRate = "Rate";
    static constexpr std::string_view GPU = "GPU";
    static constexpr std::string_view DM = "DM";
    static constexpr std::string_view ComputeShader = "CShader";
    static constexpr std::string_view ChangeQuality = "ChangeQuality";
    static constexpr std::string_view LowFpsTimes = "LowFpsTimes";
    static constexpr std::string_view Map = "Map";
};

/// Quality levels as the reports spell them.
struct SCRIPT_CLASS("PerformanceStatic") QualityDefine {
    // Single digits, so comparing them as text also gives the order of the levels.
    static constexpr std::string_view Lowest = "0";
    static constexpr std::string_view Low = "1";
    static constexpr std::string_view Medium = "2";
    static constexpr std::string_view High = "3";
    static constexpr std::string_view Highest = "4";
};

} // namespace Vesk

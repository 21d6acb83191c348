#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// Videos come in a high- and a low-definition variant, "_HD" or "_SD" before the extension. This picks the one the
/// device should play, and finds it on disk or on the content server. Other paths go through the resource manager's
/// variants, or stay as they are.
class SCRIPT_CLASS("Vesk") ExtraResVariantUtil {
public:
    /// Bit 0 set selects the high-definition videos. The start-up sets it from the device.
    PROPERTY static int extraResType();
    PROPERTY static void setExtraResType(int type);
    static bool WantsHD() { return (extraResType() & 1) != 0; }
    /// Whether the extension is one of the videos'.
    static bool IsVideo(std::string_view extension) { return extension == ".mp4" || extension == ".m4v"; }

    /// A video's variant when the server lists it; otherwise the path itself.
    PATCHABLE static std::string GetVariantResPath(const std::string& resPath);
    /// In the persistent folder when the file is there, else in the package.
    static std::string GetVariantFilePath(const std::string& resPath);
    static std::string GetVariantUrl(const std::string& resPath);
    /// The file when the installed list holds the variant, else its address.
    static std::string GetVariantFilePathOrUrl(const std::string& resPath);
    static bool LocalResExist(const std::string& resPath);
};

} // namespace Vesk

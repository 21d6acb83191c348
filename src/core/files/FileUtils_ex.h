#pragma once

#include "platform/graphics/Texture2D.h"

namespace Vesk {

/// Image files and folder listings for scripts. An image `type` is 1 for JPEG or 2 for PNG, and any other fails.
class SCRIPT_CLASS("Brenn.Plugins.Utils") FileUtils_ex {
public:
    PROPERTY static std::string cachePath();

    /// False for a file that is missing or no image.
    static bool GetTextureFromFile(const std::string& path, OUT Ref<Texture2D>& texture);

    /// These save below `cachePath`, and refuse a name that leads out of it. The first takes only a Texture2D.
    static bool SaveImage(const Ref<Texture>& texture, const std::string& folder, const std::string& file, int type,
                          OUT std::string& path);
    static bool SaveTexture(const Ref<Texture>& texture, const std::string& folder, const std::string& file, int type,
                            OUT std::string& path);
    static bool SaveTextureToCustomPath(const Ref<Texture>& texture, const std::string& path, int type, int quality);

    /// The image file in Base64; empty for an unknown type.
    static std::string ConvertTexture2DToString(const Ref<Texture2D>& texture, int type);
    static std::string ConvertTextureToString(const Ref<Texture>& texture, int type);
    static Ref<Texture2D> ConvertStringToTexture2D(std::string_view base64);

    /// A failure is logged and gives an empty list. An option above 0 includes the sub-folders.
    static std::vector<std::string> GetFiles(const std::string& folder);
    static std::vector<std::string> GetFiles(const std::string& folder, std::string_view searchPattern, int option);
    static std::string GetFileName(std::optional<std::string_view> path);
};

} // namespace Vesk

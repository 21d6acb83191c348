/*
 * Turns textures into image files or Base64 text and back, and lists folders for scripts. Saving
 * runs from `Encode` through `Save` to FileUtils, which does the writing and logs its failures. A
 * texture that may not be a Texture2D first passes through `ReadBack`, which draws it into a
 * temporary render target and captures that. Names for the image cache go through `MakeCachePath`
 * before anything is written.
 */
#include "core/files/FileUtils_ex.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/io/File.h"
#include "platform/object/ScopeExit.h"
#include "platform/text/Base64.h"

namespace Vesk {

namespace {

constexpr int Jpeg = 1;
constexpr int Png = 2;
constexpr int DefaultQuality = 80;

/// Empty for an unknown type.
Bytes Encode(const Texture2D& texture, int type, int quality) {
    // `quality` matters for JPEG alone; PNG ignores it.
    return type == Png ? texture.EncodeToPNG() : type == Jpeg ? texture.EncodeToJPG(quality) : Bytes();
}

bool Save(const Texture2D& texture, const std::string& path, int type, int quality) {
    const Bytes file = Encode(texture, type, quality);
    // Empty bytes stop here, so an unknown type leaves an existing file untouched.
    return !file.empty() && FileUtils::CreateBinFile(path, file);
}

Ref<Texture2D> ReadBack(const Ref<Texture>& texture) {
    const Ref<RenderTexture> target = RenderTexture::GetTemporary(texture->width(), texture->height());
    // The previous target is noted before the drawing starts. The guard runs after the capture,
    // and also when drawing or capturing throws, so the temporary target is given back and
    // `active` restored either way.
    const ScopeExit restore([&target, previous = RenderTexture::active] {
        RenderTexture::active = previous;
        RenderTexture::ReleaseTemporary(target);
    });
    Graphics::Blit(texture, target);
    return Graphics::Capture(target);
}

bool MakeCachePath(const std::string& folder, const std::string& file, std::string& path) {
    // Filled in before the check, so the caller's `path` is set even when the name is refused.
    path = Format("{0}/{1}/{2}", FileUtils_ex::cachePath(), folder, file);
    if (IsSafeRelativePath(Format("./{0}/{1}", folder, file)))
        return true;
    ZLogger::Error("{0} lies outside the image cache", path);
    return false;
}

} // namespace

std::string FileUtils_ex::cachePath() {
    return PathUtils::root() + "/FCache";
}

bool FileUtils_ex::GetTextureFromFile(const std::string& path, Ref<Texture2D>& texture) {
    const auto file = FileUtils::ReadBinFromFile(path);
    texture = New<Texture2D>(2, 2);
    // Without file content `LoadImage` is not reached. Either failure resets the output to null,
    // so the caller never receives the blank 2 by 2 texture.
    if (!file || !texture->LoadImage(*file))
        texture = nullptr;
    return texture != nullptr;
}

bool FileUtils_ex::SaveImage(const Ref<Texture>& texture, const std::string& folder, const std::string& file, int type,
                             std::string& path) {
    const auto image = As<Texture2D>(texture);
    // The path comes first, so it is filled in even when the texture is of another kind and
    // nothing is saved.
    return MakeCachePath(folder, file, path) && image && Save(*image, path, type, DefaultQuality);
}

bool FileUtils_ex::SaveTexture(const Ref<Texture>& texture, const std::string& folder, const std::string& file,
                               int type, std::string& path) {
    return MakeCachePath(folder, file, path) && SaveTextureToCustomPath(texture, path, type, DefaultQuality);
}

bool FileUtils_ex::SaveTextureToCustomPath(const Ref<Texture>& texture, const std::string& path, int type,
                                           int quality) {
    // Takes the path as given, without the cache check. The texture must not be null, since
    // `ReadBack` reads its size at once.
    return Save(*ReadBack(texture), path, type, quality);
}

std::string FileUtils_ex::ConvertTexture2DToString(const Ref<Texture2D>& texture, int type) {
    return EncodeBase64(Encode(*texture, type, DefaultQuality));
}

std::string FileUtils_ex::ConvertTextureToString(const Ref<Texture>& texture, int type) {
    return ConvertTexture2DToString(ReadBack(texture), type);
}

Ref<Texture2D> FileUtils_ex::ConvertStringToTexture2D(std::string_view base64) {
    auto texture = New<Texture2D>(256, 256);
    texture->LoadImage(DecodeBase64(base64));
    return texture;
}

std::vector<std::string> FileUtils_ex::GetFiles(const std::string& folder) {
    try {
        // `ListFiles` throws for a folder that cannot be listed, which is why the catch sits here.
        // By default it takes all names and stays out of sub-folders.
        return FileUtils::ListFiles(folder);
    } catch (const std::exception& error) {
        ZLogger::Error("GetFiles Failed, dir: {0}({1})", folder, error);
        return {};
    }
}

std::vector<std::string> FileUtils_ex::GetFiles(const std::string& folder, std::string_view searchPattern, int option) {
    try {
        return FileUtils::ListFiles(folder, searchPattern, option > 0);
    } catch (const std::exception& error) {
        ZLogger::Error("GetFiles Failed, dir: {0} pat: {1} opt: {2}({3})", folder, searchPattern, option, error);
        return {};
    }
}

std::string FileUtils_ex::GetFileName(std::optional<std::string_view> path) {
    // Without a slash `rfind` gives npos, and npos + 1 wraps to 0, so the whole text is kept.
    // "a/b.png" gives "b.png", and "a/" gives an empty name.
    return path ? std::string(path->substr(path->rfind('/') + 1)) : "";
}

} // namespace Vesk

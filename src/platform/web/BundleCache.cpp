#include "platform/web/BundleCache.h"

#include "platform/device/Application.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

#include <filesystem>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

std::string Folder() {
    return Application::persistentDataPath() + "/BundleCache";
}

/// One folder name for a whole path. It begins with an escaped slash, so it cannot lead out of the cache.
std::string KeyOf(std::string_view path) {
    return PercentEncode(ToLower(path.starts_with('/') ? std::string(path) : '/' + std::string(path)));
}

} // namespace

void BundleCache::ClearAllCachedVersions(const std::string& path) {
    std::error_code nothingCached;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder(), nothingCached))
        if (entry.path().native().ends_with(KeyOf(path)))
            fs::remove_all(entry, nothingCached);
}

bool BundleCache::ClearCache() {
    std::error_code error;
    fs::remove_all(Folder(), error);
    return !error;
}

std::string BundleCache::FileOf(const std::string& url, int version) {
    const std::string address = url.substr(0, url.find_first_of("?#"));
    const size_t pathStart = std::min(address.find('/', address.find("://") + 3), address.size());
    return Format("{0}/{1}/{2}", Folder(), KeyOf(PercentDecode(address.substr(pathStart))), version);
}

} // namespace Vesk

#include "core/files/PathUtils.h"

#include "core/files/FileUtils.h"
#include "platform/device/Application.h"
#include "platform/object/Text.h"

namespace Vesk {

std::string PathUtils::root() {
    return Application::persistentDataPath();
}

std::string PathUtils::SABasePath() {
    return Application::packagePath() + '/';
}

std::string PathUtils::GetResURIAtPD(std::string_view realPath) {
    return URIPDPrefix() + Replace(realPath, "%", "%25");
}

std::string PathUtils::GetAutoResRealFilePath(std::string_view path) {
    std::string installed = GetPDResRealFilePath(path);
    return FileUtils::IsFileExists(installed) ? installed : GetSAResRealFilePath(path);
}

std::string PathUtils::GetAutoResURI(std::string_view path) {
    return FileUtils::IsFileExists(GetPDResRealFilePath(path)) ? GetPDResURI(path) : GetSAResURI(path);
}

} // namespace Vesk

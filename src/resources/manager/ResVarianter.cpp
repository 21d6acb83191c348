#include "resources/manager/ResVarianter.h"

#include "resources/manager/ResManagerConfig.h"

namespace Vesk {

namespace {

/// The path without "." segments and empty ones: a script that joins a folder ending in a slash to a name, or starts
/// from ".", means the bundle that the lists and the cache know by the plain path. A leading slash stays, so that the
/// loaders still refuse the path.
std::string Tidied(std::string_view path) {
    std::string tidied(path.starts_with('/') ? "/" : "");
    tidied.reserve(path.size());
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (const std::string_view segment = path.substr(start, end - start); !segment.empty() && segment != ".") {
            if (!tidied.empty() && tidied.back() != '/')
                tidied += '/';
            tidied += segment;
        }
        start = end + 1;
    }
    return tidied;
}

} // namespace

std::string ResVarianter::GetResVariantName(const std::string& resPath) const {
    const auto* names = FindValue(_resVarInfo, resPath);
    if (!names || names->empty())
        return ResManagerConfig::GetDefaultExtName();
    return "." + At(*names, std::clamp<int64_t>(_resVarLevel, 0, std::ssize(*names) - 1));
}

std::string ResVarianter::ResPathVariant(const std::string& resPath) const {
    const std::string path = Tidied(resPath);
    return path.find('.') == std::string::npos ? path + GetResVariantName(path) : path;
}

std::string ResVarianter::ResPathCheckVariant(const std::string& resPath) const {
    const std::string path = Tidied(resPath);
    const std::string bare = path.substr(0, path.rfind('.'));
    return bare + GetResVariantName(bare);
}

} // namespace Vesk

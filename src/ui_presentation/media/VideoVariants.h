#pragma once

#include "platform/object/Delegate.h"

#include <string>

namespace Vesk {

/// Where the name of a video leads. A video comes in quality variants, installed or on the content server, which only
/// the update flow knows; it fills these rules in at start-up. Until then, and for a rule left empty, a name is played
/// as it stands.
class VideoVariants {
public:
    using Rule = Delegate<std::string(std::string name)>;

    /// The variant's path in the version lists.
    static inline Rule resPath;
    /// The variant's installed file, or its address on the content server when it is not installed.
    static inline Rule filePathOrUrl;
    /// The variant's address on the content server.
    static inline Rule url;

    static std::string ResPath(std::string name) { return Apply(resPath, std::move(name)); }
    static std::string FilePathOrUrl(std::string name) { return Apply(filePathOrUrl, std::move(name)); }
    static std::string Url(std::string name) { return Apply(url, std::move(name)); }

private:
    static std::string Apply(const Rule& rule, std::string name) { return rule ? rule(std::move(name)) : name; }
};

} // namespace Vesk

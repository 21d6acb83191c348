#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// Where `WebRequest::GetBundle` keeps what it has downloaded: one file for each address and version, in the persistent
/// folder. Local files are opened where they are, and never cached.
class SCRIPT_CLASS("Stage") BundleCache {
public:
    /// Drops every version of the bundles whose address ends with this path, whatever the case, also where the
    /// address carries a build number before the extension, as a content server's does ("ui/a_7.ab" for "ui/a.ab").
    static void ClearAllCachedVersions(const std::string& path);

    /// Gives false when something could not be deleted.
    static bool ClearCache();

    /// The host and the query of the address play no part, so all content servers share one entry.
    NO_SCRIPT static std::string FileOf(const std::string& url, int version);
    /// Tells that a file was written under `FileOf`, from whatever thread.
    NO_SCRIPT static void NoteWritten();
};

} // namespace Vesk

#pragma once

#include "platform/tasks/Task.h"

namespace Vesk {

/// Where the resource manager finds a path: in the package, in the persistent folder or on the content server.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResManagerConfig {
public:
    /// The core of the task host on which loaders and contents run.
    static constexpr std::string_view coroutineName = "ResManager";
    static constexpr std::string_view pathSlash = "/";
    static constexpr std::string_view ExtPoint = ".";

    /// The suffixes of a resource, and of optional content, while it is being downloaded.
    PROPERTY static std::string RESDOWNLOAD_TMPEXT();
    PROPERTY static std::string DLCDOWNLOAD_TMPEXT();
    static std::string GetResTmpFilePath(const std::string& filePath) { return filePath + RESDOWNLOAD_TMPEXT(); }
    static std::string GetDLCTmpFilePath(const std::string& filePath) { return filePath + DLCDOWNLOAD_TMPEXT(); }

    static std::string GetDefaultExtName() { return ".ab"; }

    /// These give the path unchanged, after asserting that it has an extension. So do the four below.
    static std::string FilePathCheckConvert(const std::string& resPath);
    static std::string GetFilePath(const std::string& resPath) { return FilePathCheckConvert(resPath); }

    static std::string GetSAResRealFilePath(const std::string& resPath);
    static std::string GetPDResRealFilePath(const std::string& resPath);
    /// The persistent copy when there is one, else the package's.
    static std::string GetAutoResRealFilePath(const std::string& resPath);
    static std::string GetResURI(const std::string& resPath);

    /// The content server's address with its final slash. Empty until the update flow sets it.
    static void SetUrlPrefix(std::string u) { _urlPrefix = std::move(u); }
    static std::string GetResUrl(const std::string& resPath) { return _urlPrefix + resPath; }

    NO_SCRIPT static Ref<Task> StartTask(const Routine& routine);

private:
    static inline std::string _urlPrefix;
};

} // namespace Vesk

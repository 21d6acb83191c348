#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// Finds a resource's file. "SA" is the read-only package and "PD" the persistent folder's "res"; "Auto" takes the
/// persistent file if it exists at the time of the call. Any thread may use it.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") PathUtils {
public:
    static constexpr std::string_view PDUPROOT_NAME = "updatePackage";
    static constexpr std::string_view PDRESROOT_NAME = "res";

    /// The persistent folder, and its folders of update packages and of resources.
    PROPERTY static std::string root();
    PROPERTY static std::string upRoot() { return (root() + '/').append(PDUPROOT_NAME); }
    PROPERTY static std::string resRoot() { return (root() + '/').append(PDRESROOT_NAME); }

    /// These end with a slash.
    PROPERTY static std::string PDBasePath() { return resRoot() + '/'; }
    PROPERTY static std::string SABasePath();
    PROPERTY static std::string URIPDBasePath() { return GetResURIAtPD(PDBasePath()); }
    PROPERTY static std::string URISABasePath() { return URISAPrefix() + SABasePath(); }

    /// A web request takes a path in the package as it is.
    PROPERTY static std::string URISAPrefix() { return ""; }
    PROPERTY static std::string URIPDPrefix() { return "file://"; }

    static std::string GetSAResRealFilePath(std::string_view path) { return SABasePath().append(path); }
    static std::string GetPDResRealFilePath(std::string_view path) { return PDBasePath().append(path); }
    static std::string GetAutoResRealFilePath(std::string_view path);

    static std::string GetResURIAtSA(std::string_view realPath) { return URISAPrefix().append(realPath); }
    /// A web request decodes the escapes of a file address, so a '%' of the path is escaped itself.
    static std::string GetResURIAtPD(std::string_view realPath);
    static std::string GetSAResURI(std::string_view path) { return URISABasePath().append(path); }
    static std::string GetPDResURI(std::string_view path) { return GetResURIAtPD(GetPDResRealFilePath(path)); }
    static std::string GetAutoResURI(std::string_view path);
};

} // namespace Vesk

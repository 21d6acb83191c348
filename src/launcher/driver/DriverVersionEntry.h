#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"

#include <optional>

namespace Vesk {

/// One line of the launcher's version list: "path,md5,size,revision".
class SCRIPT_CLASS("Vesk") DriverVersionEntry final : public Object {
public:
    DriverVersionEntry(std::string filePath, std::string version, int byteSize, int svnVersion)
        : _filePath(std::move(filePath)), _version(std::move(version)), _byteSize(byteSize), _svnVersion(svnVersion) {}

    PROPERTY const std::string& filePath() const { return _filePath; }
    /// The MD5 of the file, in lower case.
    PROPERTY const std::string& version() const { return _version; }
    PROPERTY void setVersion(std::string version) { _version = std::move(version); }
    PROPERTY int byteSize() const { return _byteSize; }
    PROPERTY void setByteSize(int byteSize) { _byteSize = byteSize; }
    PROPERTY int svnVersion() const { return _svnVersion; }
    PROPERTY void setSvnVersion(int svnVersion) { _svnVersion = svnVersion; }

    static std::string GenVersion(ByteView bytes);
    /// Both present and equal, letter case included.
    static bool IsTheSameVersion(const std::optional<std::string>& a, const std::optional<std::string>& b);
    static std::string DriverVersionEntryToStr(const Ref<DriverVersionEntry>& entry);
    /// None for an empty line, and, with an error line, for one that is not four parts with two integers.
    static Ref<DriverVersionEntry> StrToDriverVersionEntry(const std::optional<std::string>& line);

    Ref<DriverVersionEntry> Clone() const {
        return New<DriverVersionEntry>(_filePath, _version, _byteSize, _svnVersion);
    }

private:
    std::string _filePath;
    std::string _version;
    int _byteSize;
    int _svnVersion;
};

} // namespace Vesk

#pragma once

#include "platform/object/Object.h"

namespace Vesk {

/// A line of a game version list; docs/content.md has the format. The entries of a list are shared, and not changed
/// once it has been loaded.
class SCRIPT_CLASS("Vesk") GameVersionEntry : public Object {
public:
    /// The line, without its line feed.
    virtual std::string ToVersionStr() const { return ""; }
    /// Appends the line and a line feed.
    NO_SCRIPT void WriteToSW(std::string& text) const { text.append(ToVersionStr()).push_back('\n'); }

    virtual bool IsTheSameVersion(std::string_view other) const { return version == other; }
    bool IsTheSameVersionWith(const Ref<GameVersionEntry>& other) const {
        return other && other->IsTheSameVersion(version);
    }

    /// The MD5 of a file, or the major number.
    std::string version;
};

/// One resource file.
class SCRIPT_CLASS("Vesk") GameResVerEntry final : public GameVersionEntry {
public:
    /// The last digit of `resType`. What stands before it is the level of optional content.
    static constexpr int RT_NULL = 0;
    static constexpr int RT_NECESSARY = 1;
    static constexpr int RT_DOWNLOAD = 2;
    static constexpr int RT_DOWNLOAD_PRELOAD = 3;
    static constexpr int RT_DOWNLOAD_NOPD = 4;
    static constexpr int RT_DOWNLOAD_NOPD_PRELOAD = 5;
    static constexpr int RT_CUSTOM_USE = 6;

    GameResVerEntry(std::string filePath, std::string md5, int byteSize, int svnVersion, int resType = RT_NECESSARY);
    /// A malformed line is logged, and gives none. So it is with the other kinds of line.
    static Ref<GameResVerEntry> CreateFromStr(std::string_view line);
    Ref<GameResVerEntry> Clone() const { return New<GameResVerEntry>(*this); }

    /// The type is never written.
    std::string ToVersionStr() const override;
    /// Two svn numbers above 0 decide; otherwise the digests do.
    bool CheckNeedUpdateWithNewEntry(const Ref<GameResVerEntry>& newer) const;

    PROPERTY int resType() const { return _resType; }
    /// Scripts may assign it, but the type is fixed.
    PROPERTY void setResType(int) {}

    std::string filePath;
    int byteSize;
    int svnVersion;

private:
    int _resType;
};

/// The "#version" line.
class SCRIPT_CLASS("Vesk") GameMajorVersion final : public GameVersionEntry {
public:
    explicit GameMajorVersion(std::string major, std::string versionA = "0", std::string versionB = "0");
    static Ref<GameMajorVersion> CreateFromStr(std::string_view line);

    std::string ToVersionStr() const override;

    /// The sequence number of the last common update package that the version includes.
    std::string versionA;
    std::string versionB;
};

/// One update package.
class SCRIPT_CLASS("Vesk") GameUpdatePkgVerEntry final : public GameVersionEntry {
public:
    GameUpdatePkgVerEntry(std::string filePath, std::string md5, int64_t byteSize, int svnVersion);
    /// The line with its leading "#".
    static Ref<GameUpdatePkgVerEntry> CreateFromStr(std::string_view line);
    Ref<GameUpdatePkgVerEntry> Clone() const { return New<GameUpdatePkgVerEntry>(*this); }

    std::string ToVersionStr() const override;

    std::string filePath;
    int64_t byteSize;
    int svnVersion;
};

} // namespace Vesk

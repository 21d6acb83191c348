#include "core/versions/GameVersionEntry.h"

#include "core/logging/ZLogger.h"
#include "platform/io/File.h"
#include "platform/object/Text.h"

namespace Vesk {

namespace {

constexpr size_t FieldCount = 4;

using Fields = std::vector<std::string>;

bool HasAllFields(const Fields& fields, std::string_view line, bool mayHaveMore) {
    if (fields.size() == FieldCount || (mayHaveMore && fields.size() > FieldCount))
        return true;
    if (fields.size() == 1)
        ZLogger::Error("非法的版本信息字符串（没有【{0}】分隔符）：{1}", ",", line);
    else
        ZLogger::Error("非法的版本信息字符串（属性数不足{0}）：{1}", FieldCount, line);
    return false;
}

/// The path is later joined to the persistent folder, and the list may have been downloaded.
bool DescribesFile(std::string_view path, bool hasSize, bool hasSvnVersion, std::string_view line) {
    if (!hasSize)
        ZLogger::Error("非法的版本信息字符串（文件大小格式出错{0})", line);
    else if (!hasSvnVersion)
        ZLogger::Error("非法的版本信息字符串（文件版本格式出错{0})", line);
    // A package's own list hands every line here, and a path that starts with "#" would be written back as a heading.
    else if (!IsSafeRelativeFilePath(path) || path.starts_with('#'))
        ZLogger::Error("非法的版本信息字符串（文件路径不安全{0})", line);
    else
        return true;
    return false;
}

} // namespace

GameResVerEntry::GameResVerEntry(std::string filePath, std::string md5, int byteSize, int svnVersion, int resType)
    : filePath(std::move(filePath)), byteSize(byteSize), svnVersion(svnVersion), _resType(resType) {
    version = std::move(md5);
}

Ref<GameResVerEntry> GameResVerEntry::CreateFromStr(std::string_view line) {
    Fields fields = Split(line, ',');
    if (!HasAllFields(fields, line, true))
        return nullptr;
    const auto size = ParseInt(fields[2]);
    const auto svn = ParseInt(fields[3]);
    if (!DescribesFile(fields[0], size && *size >= 0, svn.has_value(), line))
        return nullptr;
    const int type = fields.size() > FieldCount ? ParseInt(fields[4]).value_or(RT_NECESSARY) : RT_NECESSARY;
    return New<GameResVerEntry>(std::move(fields[0]), std::move(fields[1]), *size, *svn, type);
}

std::string GameResVerEntry::ToVersionStr() const {
    return Format("{0},{1},{2},{3}", filePath, version, byteSize, svnVersion);
}

bool GameResVerEntry::CheckNeedUpdateWithNewEntry(const Ref<GameResVerEntry>& newer) const {
    if (!newer)
        return false;
    return svnVersion > 0 && newer->svnVersion > 0 ? svnVersion < newer->svnVersion : version != newer->version;
}

GameMajorVersion::GameMajorVersion(std::string major, std::string versionA, std::string versionB)
    : versionA(std::move(versionA)), versionB(std::move(versionB)) {
    version = std::move(major);
}

Ref<GameMajorVersion> GameMajorVersion::CreateFromStr(std::string_view line) {
    const Fields fields = Split(line, ',');
    return HasAllFields(fields, line, false) ? New<GameMajorVersion>(fields[1], fields[2], fields[3]) : nullptr;
}

std::string GameMajorVersion::ToVersionStr() const {
    return Format("#version,{0},{1},{2}", version, versionA, versionB);
}

GameUpdatePkgVerEntry::GameUpdatePkgVerEntry(std::string filePath, std::string md5, int64_t byteSize, int svnVersion)
    : filePath(std::move(filePath)), byteSize(byteSize), svnVersion(svnVersion) {
    version = std::move(md5);
}

Ref<GameUpdatePkgVerEntry> GameUpdatePkgVerEntry::CreateFromStr(std::string_view line) {
    if (line.starts_with('#'))
        line.remove_prefix(1);
    const Fields fields = Split(line, ',');
    if (!HasAllFields(fields, line, false))
        return nullptr;
    const auto size = ParseInt64(fields[2]);
    const auto svn = ParseInt(fields[3]);
    if (!DescribesFile(fields[0], size && *size >= 0, svn.has_value(), line))
        return nullptr;
    return New<GameUpdatePkgVerEntry>(fields[0], fields[1], *size, *svn);
}

std::string GameUpdatePkgVerEntry::ToVersionStr() const {
    return Format("#{0},{1},{2},{3}", filePath, version, byteSize, svnVersion);
}

} // namespace Vesk

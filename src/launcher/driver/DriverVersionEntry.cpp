/*
 * Turns a version entry into its line of text and back, and makes the digest that serves as a
 * file's version. Parsing returns null for a line it refuses, so a caller can skip that line and
 * go on.
 */
#include "launcher/driver/DriverVersionEntry.h"

#include "core/files/MD5Hash.h"
#include "core/logging/ZLogger.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

namespace Vesk {

std::string DriverVersionEntry::GenVersion(ByteView bytes) {
    return MD5Hash::Get(bytes);
}

bool DriverVersionEntry::IsTheSameVersion(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Two absent versions do not count as the same.
    return a && b && *a == *b;
}

std::string DriverVersionEntry::DriverVersionEntryToStr(const Ref<DriverVersionEntry>& entry) {
    return Format("{0},{1},{2},{3}", entry->_filePath, entry->_version, entry->_byteSize, entry->_svnVersion);
}

Ref<DriverVersionEntry> DriverVersionEntry::StrToDriverVersionEntry(const std::optional<std::string>& line) {
    if (!line || line->empty())
        return nullptr;
    // The count check below would refuse such a line too; this one gives it a message of its own.
    if (line->find(',') == line->npos) {
        ZLogger::Error("非法的版本信息字符串（没有【{0}】分隔符）：{1}", ",", *line);
        return nullptr;
    }
    const std::vector<std::string> parts = Split(*line, ',');
    // A path that contains a comma is refused: "a,b.txt,md5,10,7" gives five parts.
    if (parts.size() != 4) {
        ZLogger::Error("非法的版本信息字符串（属性数不足{0}）：{1}", 4, *line);
        return nullptr;
    }
    const std::optional<int32_t> size = ParseInt(parts[2]);
    if (!size) {
        ZLogger::Error("非法的版本信息字符串（文件大小格式出错{0})", *line);
        return nullptr;
    }
    const std::optional<int32_t> revision = ParseInt(parts[3]);
    if (!revision) {
        ZLogger::Error("非法的版本信息字符串（文件版本格式出错{0})", *line);
        return nullptr;
    }
    return New<DriverVersionEntry>(parts[0], parts[1], *size, *revision);
}

} // namespace Vesk

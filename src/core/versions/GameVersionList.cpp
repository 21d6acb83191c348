/*
 * Turns the text of a version list into typed tables and back. Lines cuts the text up, Parse hands
 * the pieces to the kind of entry that their beginning calls for, and the lookups then find
 * entries by path. ToString writes the tables in the line format that Parse reads.
 */
#include "core/versions/GameVersionList.h"

#include "core/files/MD5Hash.h"
#include "platform/object/Text.h"

namespace Vesk {

GameVersionList GameVersionList::Parse(std::string_view text) {
    GameVersionList list;
    std::vector<std::string> lines = Lines(text);
    std::reverse(lines.begin(), lines.end());
    list.resources.reserve(lines.size());
    for (const std::string& line : lines) {
        // Package lines start with "#" as well, so both headings are tested before a line is tried
        // as a package.
        if (!line.starts_with('#')) {
            if (const auto resource = GameResVerEntry::CreateFromStr(line))
                list.resources.try_emplace(resource->filePath, resource);
        } else if (line.starts_with("#version")) {
            list.major = GameMajorVersion::CreateFromStr(line);
        } else if (line.starts_with(GameVersionConfigData::HEAD_STR)) {
            list.config.CreateFromStr(line);
        } else if (const auto package = GameUpdatePkgVerEntry::CreateFromStr(line)) {
            list.packages.try_emplace(package->filePath, package);
        }
    }
    return list;
}

std::vector<std::string> GameVersionList::Lines(std::string_view text) {
    std::vector<std::string> lines = Split(text, '\n');
    for (std::string& line : lines) {
        if (line.ends_with('\r'))
            line.pop_back();
        // The end was dealt with before, so "a\rb\r" becomes "a b" with no trailing blank, and a
        // lone "\r" is empty by now and erased below.
        std::replace(line.begin(), line.end(), '\r', ' ');
    }
    std::erase(lines, "");
    return lines;
}

std::string GameVersionList::ToString() const {
    std::string text;
    for (const auto& [path, resource] : resources)
        resource->WriteToSW(text);
    if (major)
        major->WriteToSW(text);
    for (const auto& [path, package] : packages)
        package->WriteToSW(text);
    config.WriteToSW(text);
    return text;
}

Ref<GameVersionEntry> GameVersionList::Find(const std::string& path) const {
    if (const auto resource = FindResource(path))
        return resource;
    return FindPackage(path);
}

Ref<GameResVerEntry> GameVersionList::FindResource(const std::string& path) const {
    const auto* found = FindValue(resources, path);
    return found ? *found : nullptr;
}

Ref<GameUpdatePkgVerEntry> GameVersionList::FindPackage(const std::string& path) const {
    const auto* found = FindValue(packages, path);
    return found ? *found : nullptr;
}

void GameVersionEntryUtils::LoadVersionsInfoFromStr(std::optional<std::string_view> text, Ref<GameMajorVersion>& major,
                                                    GameVersionList::Resources& resources,
                                                    GameVersionList::Packages& packages,
                                                    GameVersionConfigData& config) {
    // No text reads as an empty list, so the outputs are replaced in that case too.
    GameVersionList list = GameVersionList::Parse(text.value_or(""));
    major = std::move(list.major);
    resources = std::move(list.resources);
    packages = std::move(list.packages);
    config = std::move(list.config);
}

std::string GameVersionEntryUtils::GenVersion(ByteView bytes) {
    return MD5Hash::Get(bytes);
}

} // namespace Vesk

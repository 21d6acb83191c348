#pragma once

#include "platform/object/Object.h"

#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Vesk {

/// The index of a disk cache: the names of its files, least recently used first. On disk that is a 32-bit count and the
/// names, each after its length as a variable integer. Failures are logged, never thrown.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResFileInfo final : public Object {
public:
    /// Reads the index, which lies in a sub-folder of the cache's. A damaged one gives the names before the damage.
    ResFileInfo(std::string resFileDir, const std::string& resFileInfoDirName, const std::string& resFileInfoName,
                int maxFileNum);

    /// Gives false when the index could not be written; the names in memory stay as they are.
    [[nodiscard]] bool Save() const;
    /// Reconciles the index with the folder, and trims that to the maximum by the files' access times. Gives false when
    /// that changed the index and it could not be saved.
    [[nodiscard]] bool RealFileClean();

    /// Nothing for a name that would lead out of the cache's folder.
    std::optional<std::string> GetCombineFilePath(const std::string& name) const;
    /// Makes the name the most recent one if its file exists, and else drops it.
    std::optional<std::string> GetExistFilePath(const std::string& name);
    bool CheckFileState(const std::string& name);
    /// Makes the name the most recent one, listed or not.
    std::optional<std::string> GetAddFilePath(const std::string& name);

    void AddFileInfo(const std::string& name);
    void DelFileInfo(const std::string& name);
    void DelFileAndInfo(const std::string& name);
    /// Makes a listed name the most recent one.
    void UpdateFileInfo(const std::string& name);

    /// Deletes all files, or the oldest beyond the maximum, and gives their number.
    int RemoveFiles(bool isAll);
    /// The same, and saves if that changed anything. Gives false when that save failed.
    [[nodiscard]] bool Clean(bool isAll);

private:
    void Load();
    bool DropMissingNames();
    bool DeleteSurplus(std::vector<std::string>& files);
    bool AdoptUnlisted(const std::vector<std::string>& files);

    bool IsListed(const std::string& name) const { return _positions.contains(name); }
    /// Gives false when the name was not listed.
    bool Unlist(const std::string& name);
    /// Lists the name as the most recent one.
    void ListLast(const std::string& name);

    std::string _resFileDir;
    /// Empty when its names could not be combined.
    std::string _resFileInfoPath;
    /// A cache may hold thousands of files, and each read moves one of them to the end.
    std::list<std::string> _resFileList;
    std::unordered_map<std::string, std::list<std::string>::iterator> _positions;
    size_t _maxFileNum;
};

} // namespace Vesk

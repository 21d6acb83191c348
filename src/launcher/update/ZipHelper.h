#pragma once

#include "platform/io/Binary.h"
#include "platform/object/Delegate.h"
#include "platform/object/Marks.h"

#include <optional>
#include <set>
#include <string>

namespace Vesk {

class ZipArchive;

/// Archive routines of the update packages. Names from an archive are joined to a folder only when they are relative
/// and have no ".." segment; any other is logged and passed over.
class SCRIPT_CLASS("Vesk") ZipArchiveExtensions {
public:
    using OnProgress = Delegate<void(float progress)>;

    /// The entry as text, or none when the archive lacks it. A byte-order mark is dropped.
    NO_SCRIPT static std::optional<std::string> GetEntryStrContent(const ZipArchive& archive,
                                                                   const std::string& entryName);
    /// Every file entry not in `skip`, under `targetDir`, each written whole. The progress goes by compressed bytes
    /// and ends at 1. An error ends the extraction, and is logged.
    NO_SCRIPT static void ExtractAllEx(const ZipArchive& archive, const std::string& targetDir, OnProgress onProgress,
                                       const std::set<std::string>* skip);
};

class SCRIPT_CLASS("Vesk") ZipHelper {
public:
    struct SCRIPT_CLASS() ExtractInfoData {
        /// Entries passed, of all of them.
        float idxPCT = 0;
        std::string fileName;
        int64_t CompressedSize = 0;
    };
    using OnExtract = Delegate<void(ExtractInfoData info)>;

    /// The files below `dirPath`, named relative to it. `mt` is 0 to store or 8 to deflate, `lvl` 1 to 9; an empty
    /// password encrypts nothing. Gives 0, and throws what went wrong.
    PATCHABLE static int CreateZipFile(const std::string& dirPath, const std::string& zipFileName,
                                       const std::string& password, int lvl, int mt);
    /// Writes every file of the archive below `dirPath`. Gives 0, or -1 when the archive is unusable, a name was
    /// unsafe or a write failed; the other entries are written all the same.
    NO_SCRIPT static int ExtractZipFile(const std::string& dirPath, const std::optional<Bytes>& zipFileContent,
                                        const std::string& password, OnExtract onExtract);
    PATCHABLE static int ExtractZipFile(const std::string& dirPath, const std::string& zipFileName,
                                        const std::string& password, OnExtract onExtract);

private:
    static int ExtractZipFile(const std::string& dirPath, ZipArchive& archive, const std::string& password,
                              const OnExtract& onExtract);
};

} // namespace Vesk

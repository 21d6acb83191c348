#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Marks.h"

#include <optional>
#include <stop_token>
#include <string>

namespace Vesk {

/// File operations that log a failure and give false or nothing, instead of throwing. Any thread may use them. Nothing
/// is locked: callers see to it that two threads do not write one file.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") FileUtils {
public:
    static constexpr std::string_view DEFAULT_ENCODING = "utf-8";
    /// How long, in milliseconds, and how often `DeleteDir` waits for a folder to vanish.
    static constexpr int DELETE_WAITTIME = 10;
    static constexpr int DELETE_WAITTIMES = 1000;

    static bool IsDirExists(const std::string& dir);
    static bool IsFileExists(const std::string& path);
    static std::optional<std::string> GetFileDir(const std::string& path);
    /// 0 for a missing file. Above 16 MiB it is no longer exact.
    static float GetFileSize(const std::string& path);
    static std::optional<std::string> GenFileMD5(const std::string& path);
    /// The same, which gives up once a stop is asked for, with none and without a word.
    NO_SCRIPT static std::optional<std::string> GenFileMD5(const std::string& path, const std::stop_token& stop);

    /// With its parents.
    static bool CreateDir(const std::string& dir);
    /// These succeed for what does not exist.
    static bool DeleteFile(const std::string& path);
    static bool DeleteDir(const std::string& dir, bool isSync = false);
    static bool ClearDir(const std::string& dir);
    /// Fails when the destination exists.
    static bool MoveFile(const std::string& source, const std::string& destination);
    /// Takes away a folder that stands where the file `path` goes and holds no file, as a damaged install can leave:
    /// the file could never be written or moved there, and every start would retry it for ever. A folder that holds
    /// files stays, and the write then fails with its cause. Gives whether the way is clear.
    NO_SCRIPT static bool ClearFolderInTheWay(const std::string& path);

    /// These create the file's folders. The first two replace a file whole or not at all: one that fails keeps the old.
    static bool CreateTxtFile(const std::string& path, std::string_view text);
    static bool CreateBinFile(const std::string& path, ByteView bytes);
    static bool AppendTextFile(const std::string& path, std::string_view text);
    static bool AppendBinFile(const std::string& path, ByteView bytes);

    /// A text comes without its byte-order mark.
    static std::optional<std::string> ReadTxtFromFile(const std::string& path);
    static std::optional<Bytes> ReadBinFromFile(const std::string& path);
    static std::optional<std::string> ReadTxtFromShareRWFile(const std::string& path);
    /// An empty file, and one of 2 GiB or more, gives nothing.
    static std::optional<Bytes> ReadBinFromShareRWFile(const std::string& path);

    /// The paths of the files whose names fit a pattern of "*" and "?", sorted. Throws when a folder cannot be listed.
    NO_SCRIPT static std::vector<std::string> ListFiles(const std::string& dir, std::string_view pattern = "*",
                                                        bool descend = false);

    // Further names that scripts use for the same operations.
    static bool DeleteFileWithoutLock(const std::string& path) { return DeleteFile(path); }
    static bool DeleteDirWithoutLock(const std::string& dir, bool isSync = false) { return DeleteDir(dir, isSync); }
    static bool ClearDirWithoutLock(const std::string& dir) { return ClearDir(dir); }
    static bool MoveFileWithoutLock(const std::string& from, const std::string& to) { return MoveFile(from, to); }
    static std::optional<std::string> GenFileMD5WithoutLock(const std::string& path) { return GenFileMD5(path); }
    static bool CreateTxtFileWithoutLock(const std::string& path, std::string_view text) {
        return CreateTxtFile(path, text);
    }
    static bool CreateBinFileWithoutLock(const std::string& path, ByteView bytes) { return CreateBinFile(path, bytes); }
    static bool AppendTextFileWithoutLock(const std::string& path, std::string_view text) {
        return AppendTextFile(path, text);
    }
    static bool AppendBinFileWithoutLock(const std::string& path, ByteView bytes) { return AppendBinFile(path, bytes); }
};

} // namespace Vesk

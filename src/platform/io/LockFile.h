#pragma once

#include <memory>
#include <stop_token>
#include <string>

namespace Vesk {

/// An advisory lock that this user's processes share through a file of its own, which exists while someone holds it.
/// A process that dies lets go at once; the file it leaves is taken over by the next holder, which deletes it when
/// done.
class LockFile {
public:
    /// Waits until the lock is this process's, making its folder; none when a stop was asked for first. Throws
    /// FileError when the file cannot be made.
    static std::unique_ptr<LockFile> Take(const std::string& path, std::stop_token stop);
    /// Takes the lock unless someone holds it; none then. Throws as `Take` does.
    static std::unique_ptr<LockFile> TryTake(const std::string& path);
    /// Whether someone holds it now, this process included; also a file that someone holds a shared `flock` on.
    static bool IsHeld(const std::string& path);

    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    /// Deletes the file and lets go.
    ~LockFile();

private:
    LockFile(std::string path, int descriptor) : _path(std::move(path)), _descriptor(descriptor) {}

    std::string _path;
    int _descriptor;
};

} // namespace Vesk

#include "platform/io/LockFile.h"

#include "platform/io/File.h"
#include "platform/net/Waiting.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace Vesk {

namespace {

constexpr double PollSeconds = 0.02;

bool IsSameFile(int descriptor, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(descriptor, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

std::unique_ptr<LockFile> LockFile::Take(const std::string& path, std::stop_token stop) {
    for (;;) {
        if (auto taken = TryTake(path))
            return taken;
        if (!SleepFor(stop, PollSeconds))
            return nullptr;
    }
}

std::unique_ptr<LockFile> LockFile::TryTake(const std::string& path) {
    for (;;) {
        std::error_code reportedByOpen;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), reportedByOpen);
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0)
            throw FileError("open", path);
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const bool isHeld = errno == EWOULDBLOCK || errno == EINTR;
            const FileError error("lock", path);
            close(descriptor);
            if (isHeld)
                return nullptr;
            throw error;
        }
        // The holder before deletes the file as it lets go: a lock on that one guards nothing any more.
        if (IsSameFile(descriptor, path))
            return std::unique_ptr<LockFile>(new LockFile(path, descriptor));
        close(descriptor);
    }
}

bool LockFile::IsHeld(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Asked for whole, the lock is refused while anyone holds it, shared or not.
    const bool held = flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return held;
}

LockFile::~LockFile() {
    unlink(_path.c_str());
    close(_descriptor);
}

} // namespace Vesk

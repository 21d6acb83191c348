#include "core/files/MutexHandle.h"

#include "core/logging/ZLogger.h"
#include "platform/text/Base64.h"

namespace Vesk {

std::string MutexHandle::EncodeMutexKey(std::string_view key, bool isFile, bool isGlobal) {
    const std::string name = isFile ? Format("FILE\\{0}", key) : std::string(key);
    return Format("{0}{1}", isGlobal ? GlobalMuteKeyPrefix : LocalMuteKeyPrefix, EncodeBase64(AsBytes(name)));
}

bool MutexHandle::MutexLock(std::string_view encodedKey, const Action& action) {
    const auto held = Take(encodedKey);
    if (held && action)
        action();
    return held != nullptr;
}

bool MutexHandle::MutexLockFile(std::string_view filePath, const Action& action, bool isGlobal) {
    return MutexLock(EncodeMutexKey(filePath, true, isGlobal), action);
}

std::unique_ptr<NamedMutex> MutexHandle::MuteWaitOne(std::string_view key, bool isGlobal) {
    return Take(EncodeMutexKey(key, false, isGlobal));
}

std::unique_ptr<NamedMutex> MutexHandle::Take(std::string_view encodedKey) {
    auto mutex = std::make_unique<NamedMutex>(encodedKey);
    if (mutex->Lock())
        return mutex;
    ZLogger::Error("The mutex {0} was abandoned by its owner", encodedKey);
    return nullptr;
}

} // namespace Vesk

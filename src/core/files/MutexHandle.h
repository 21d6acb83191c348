#pragma once

#include "platform/io/NamedMutex.h"
#include "platform/object/Delegate.h"

namespace Vesk {

/// Mutexes that are shared with other processes. When an owner has died holding one, the next wait logs that and fails.
class MutexHandle {
public:
    static constexpr std::string_view GlobalMuteKeyPrefix = "Global\\";
    static constexpr std::string_view LocalMuteKeyPrefix = "Local\\";

    static std::string EncodeMutexKey(std::string_view key, bool isFile, bool isGlobal);

    /// Runs the action, if there is one, while it holds the mutex.
    static bool MutexLock(std::string_view encodedKey, const Action& action);
    static bool MutexLockFile(std::string_view filePath, const Action& action, bool isGlobal);

    /// Gives the mutex held, or null.
    static std::unique_ptr<NamedMutex> MuteWaitOne(std::string_view key, bool isGlobal);
    static void MuteRelease(std::unique_ptr<NamedMutex> mutex) { mutex.reset(); }

private:
    static std::unique_ptr<NamedMutex> Take(std::string_view encodedKey);
};

} // namespace Vesk

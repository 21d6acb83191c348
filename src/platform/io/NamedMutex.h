#pragma once

#include "platform/object/Error.h"

#include <pthread.h>

#include <string_view>

namespace Vesk {

/// A recursive mutex that all of this user's processes share by its name.
class NamedMutex {
public:
    /// Opens or creates it, without taking it. Throws FileError.
    explicit NamedMutex(std::string_view name);
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    /// Gives up what is still held.
    ~NamedMutex();

    /// Waits without limit. False means that the last owner died while it held the mutex, which is taken all the same.
    bool Lock();
    void Unlock();

private:
    pthread_mutex_t* _mutex;
    int _depth = 0;
};

} // namespace Vesk

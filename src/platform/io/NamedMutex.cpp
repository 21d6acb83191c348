#include "platform/io/NamedMutex.h"

#include "platform/crypto/Md5.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vesk {

namespace {

void Initialize(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

} // namespace

NamedMutex::NamedMutex(std::string_view name) {
    Md5 digest;
    digest.Add(AsBytes(name));
    const std::string path = Format("/vesk-{0}-{1}", getuid(), digest.Finish());
    const int descriptor = shm_open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (descriptor < 0)
        throw FileError("open", path);

    // The file lock keeps others out until a new mutex has been set up. The mapping would keep it past the close.
    flock(descriptor, LOCK_EX);
    const ScopeExit release([descriptor] {
        flock(descriptor, LOCK_UN);
        close(descriptor);
    });
    const bool isNew = lseek(descriptor, 0, SEEK_END) == 0;
    if (isNew && ftruncate(descriptor, sizeof *_mutex) != 0)
        throw FileError("resize", path);
    void* memory = mmap(nullptr, sizeof *_mutex, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED)
        throw FileError("map", path);
    _mutex = static_cast<pthread_mutex_t*>(memory);
    if (isNew)
        Initialize(_mutex);
}

NamedMutex::~NamedMutex() {
    for (; _depth > 0; --_depth)
        pthread_mutex_unlock(_mutex);
    munmap(_mutex, sizeof *_mutex);
}

bool NamedMutex::Lock() {
    const int result = pthread_mutex_lock(_mutex);
    if (result == EOWNERDEAD)
        pthread_mutex_consistent(_mutex);
    else if (result != 0)
        throw Error(Format("A named mutex cannot be taken: {0}", std::generic_category().message(result)));
    ++_depth;
    return result == 0;
}

void NamedMutex::Unlock() {
    if (_depth == 0)
        throw Error("A named mutex was released that is not held");
    --_depth;
    pthread_mutex_unlock(_mutex);
}

} // namespace Vesk

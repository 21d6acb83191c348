#include "platform/io/NativeLibrary.h"

#include "platform/object/Format.h"

#include <dlfcn.h>

#include <filesystem>

namespace Vesk {

void* FindNativeFunction(const std::string& library, const std::string& function) {
    const std::string file = "lib" + library + ".so";
    const std::filesystem::path bundled = std::filesystem::read_symlink("/proc/self/exe").replace_filename(file);
    void* handle = dlopen(exists(bundled) ? bundled.c_str() : file.c_str(), RTLD_NOW);
    if (!handle)
        throw Error(Format("Cannot load the library {0}: {1}", library, dlerror()));
    void* address = dlsym(handle, function.c_str());
    if (!address)
        throw Error(Format("The library {0} has no function {1}", library, function));
    return address;
}

} // namespace Vesk

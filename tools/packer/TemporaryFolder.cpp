#include "packer/TemporaryFolder.h"

#include "platform/device/Application.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"

#include <cstdlib>
#include <filesystem>

namespace Vesk {
namespace {

/// The folder that the environment names for temporary files; an empty name, as the system's own tools take it, names
/// none. A name that is no folder is told with the variable that gives it.
std::filesystem::path TemporaryRoot() {
    for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(variable); value && *value) {
            if (!std::filesystem::is_directory(value))
                throw Error(Format("{0}={1}: no folder for temporary files", variable, value));
            return value;
        }
    return "/tmp";
}

} // namespace

TemporaryFolder::TemporaryFolder() : _path(TemporaryRoot() / "vesk-XXXXXX") {
    if (!mkdtemp(_path.data()))
        throw FileError("create", _path);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code leftBehind;
    std::filesystem::remove_all(_path, leftBehind);
}

void TemporaryFolder::HostApplication() const {
    std::filesystem::create_directory(_path + "/package");
    Application::SetFolders(_path + "/package", _path + "/data");
}

} // namespace Vesk

#include "packer/TemporaryFolder.h"

#include "platform/device/Application.h"
#include "platform/io/File.h"

#include <filesystem>

namespace Vesk {

TemporaryFolder::TemporaryFolder() : _path(std::filesystem::temp_directory_path() / "vesk-XXXXXX") {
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

#pragma once

#include <string>

namespace Vesk {

/// A new, empty folder that is deleted with all that it holds.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::string& path() const { return _path; }

    /// Makes "package" and "data" inside it the application's folders.
    void HostApplication() const;

private:
    std::string _path;
};

} // namespace Vesk

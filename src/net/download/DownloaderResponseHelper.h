#pragma once

#include <string>

namespace Vesk {

class HttpStream;

/// Renders an HTTP answer's headers and status as one text, for the reports of a failed download.
class DownloaderResponseHelper {
public:
    DownloaderResponseHelper() = default;
    explicit DownloaderResponseHelper(const HttpStream* response) : _response(response) {}

    /// "Name:value, " for each header in order, then "Status:" and the status's name, such as "PartialContent"; empty
    /// without an answer.
    std::string Info() const;
    void Dispose() { _response = nullptr; }

    /// The name by which reports know a status, such as "NotFound"; the number for one without a name.
    static std::string StatusName(int status);

private:
    const HttpStream* _response = nullptr;
};

} // namespace Vesk

#include "net/download/SWSinDownloader.h"

#include "platform/object/Format.h"
#include "platform/object/StackTrace.h"
#include "platform/web/HttpStream.h"

namespace Vesk {

SWSinDownloader::LogRecord& SWSinDownloader::logRecord() {
    thread_local LogRecord sink;
    return sink;
}

void SWSinDownloader::OPLogRecord(const std::string& msg) {
    if (const LogRecord& sink = logRecord(); sink && !msg.empty())
        sink(msg);
}

std::string SWSinDownloader::LoggedUrl(std::string_view url) {
    const size_t scheme = url.find("://");
    const size_t host = scheme == url.npos ? 0 : scheme + 3;
    const size_t end = std::min(url.find_first_of("/?#", host), url.size());
    const size_t at = url.substr(host, end - host).rfind('@');
    if (at == url.npos)
        return std::string(url);
    return std::string(url.substr(0, host)) + "***" + std::string(url.substr(host + at));
}

void SWSinDownloader::Start(const std::string& url, const StreamDownloaded& downloaded, int64_t startPos,
                            std::stop_token stop) {
    std::unique_ptr<HttpStream> stream;
    int refusedStatus = 0;
    try {
        stream = std::make_unique<HttpStream>(url, startPos, SW_HWR_TIMEOUT_MS / 1000.0, stop);
        // Only a success carries the file: the body of a redirect that was not followed, or of any other answer below
        // 200 or from 300 on, would be saved in its place and reported as done.
        if (const int status = stream->status(); status < 200 || status >= 300)
            throw HttpStreamError(Format("The server answered with the status {0}", status), status);
    } catch (const std::exception& error) {
        stream.reset();
        // Any error, also one in making the request, is a failed try: on the worker it would end the program.
        if (stop.stop_requested())
            return;
        if (const auto* refused = dynamic_cast<const HttpStreamError*>(&error))
            refusedStatus = refused->status;
        OPLogRecord(Format("[SWSinDownloader] op StartDownload error({0})({1})\n{2}", error.what(), LoggedUrl(url),
                           CaptureStackTrace()));
    }

    try {
        downloaded(stream.get(), DownloaderResponseHelper(stream.get()), SWSD_CODE_DEFAULT, refusedStatus);
    } catch (const std::exception& error) {
        OPLogRecord(Format("[SWSinDownloader] op downloaed error({0})({1})", error.what(), LoggedUrl(url)));
    }
}

} // namespace Vesk

#include "platform/device/AndroidPackageDownloads.h"

#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/net/Waiting.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/web/HttpStream.h"

#include <filesystem>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

constexpr double AnswerTimeout = 10;
constexpr double ReadTimeout = 10;
/// Reports while downloading come at most this often, in seconds.
constexpr double ReportInterval = 0.1;

/// The whole file's size: after the slash of a range's answer, or the length of a whole one. A total that the server
/// leaves out ("*") or garbles is unknown, which does not stop the download.
std::optional<int64_t> TotalOf(const HttpStream& stream) {
    for (const auto& [name, value] : stream.responseHeaders()) {
        if (EqualsIgnoringCase(name, "content-range")) {
            if (const size_t slash = value.rfind('/'); slash != std::string::npos)
                return ParseInt64(Trim(std::string_view(value).substr(slash + 1)));
        } else if (EqualsIgnoringCase(name, "content-length") && stream.status() == 200) {
            return ParseInt64(Trim(value));
        }
    }
    return std::nullopt;
}

/// Where a part's bytes start in the whole file: the first number of its Content-Range. None when it gives none.
std::optional<int64_t> PartStartOf(const HttpStream& stream) {
    for (const auto& [name, value] : stream.responseHeaders())
        if (EqualsIgnoringCase(name, "content-range")) {
            std::string_view range = Trim(value);
            if (range.starts_with("bytes "))
                range.remove_prefix(6);
            return ParseInt64(range.substr(0, range.find('-')));
        }
    return std::nullopt;
}

} // namespace

void AndroidPackageDownloads::Start(const std::string& id, const std::string& folder, const std::string& fileName,
                                    const std::string& url) {
    const std::scoped_lock lock(_mutex);
    auto& download = _downloads[id];
    download = std::make_unique<Download>();
    const std::string path = Application::persistentDataPath() + "/" + folder + "/" + fileName;
    download->thread = std::jthread(
        [this, id, path, url, raw = download.get()](std::stop_token stop) { Run(stop, id, path, url, raw); });
}

void AndroidPackageDownloads::SetPaused(const std::string& id, bool isPaused) {
    const std::scoped_lock lock(_mutex);
    if (const auto found = _downloads.find(id); found != _downloads.end())
        found->second->isPaused = isPaused;
}

void AndroidPackageDownloads::SetSpeedLimit(const std::string& id, int64_t bytesPerSecond) {
    const std::scoped_lock lock(_mutex);
    if (const auto found = _downloads.find(id); found != _downloads.end())
        found->second->limit = bytesPerSecond;
}

void AndroidPackageDownloads::StopAll() {
    std::map<std::string, std::unique_ptr<Download>> downloads;
    {
        const std::scoped_lock lock(_mutex);
        downloads.swap(_downloads);
    }
    downloads.clear();
}

void AndroidPackageDownloads::Report(const std::string& id, int status, int64_t current, int64_t total,
                                     const std::string& failure) {
    Json state;
    state.Set("id", id);
    state.Set("status", status);
    state.Set("curSize", current);
    state.Set("totalSize", total);
    state.Set("failMsg", failure);
    _activity->Send("NCallSetDownloadBBPkgState", state.ToString());
}

void AndroidPackageDownloads::Run(std::stop_token stop, std::string id, std::string path, std::string url,
                                  Download* download) {
    int64_t have = fs::is_regular_file(path) ? static_cast<int64_t>(fs::file_size(path)) : 0;
    int64_t total = 0;
    try {
        std::optional<HttpStream> stream;
        try {
            stream.emplace(url, have, AnswerTimeout, stop);
        } catch (const HttpStreamError& error) {
            // A range past the end is refused: the partial file is of another version, so it starts over.
            if (error.status != 416 || have == 0)
                throw;
            have = 0;
            stream.emplace(url, 0, AnswerTimeout, stop);
        }
        if (have > 0 && stream->status() != 206)
            have = 0; // the server ignored the range
        // A part from the start is the whole file again; a part from anywhere else but the file's end fits nowhere.
        if (const auto start = stream->status() == 206 ? PartStartOf(*stream) : std::nullopt; start && *start != have) {
            if (*start != 0)
                throw Error(Format("The server sent a part from byte {0}, not from byte {1}", *start, have));
            have = 0;
        }
        total = TotalOf(*stream).value_or(0);
        File file(path, have > 0 ? File::Mode::Append : File::Mode::Overwrite);
        std::vector<uint8_t> buffer(64 * 1024);
        double lastReport = 0;
        const double start = Clock::Seconds();
        int64_t sent = 0;
        while (!stop.stop_requested()) {
            if (download->isPaused) {
                Report(id, 2, have, total, "");
                while (download->isPaused && SleepFor(stop, 0.01)) {
                }
                continue;
            }
            const size_t read = stream->Read(buffer, ReadTimeout);
            if (read == 0)
                break;
            file.Write(ByteView(buffer.data(), read));
            have += static_cast<int64_t>(read);
            sent += static_cast<int64_t>(read);
            // Held to the limit: the bytes sent so far may not run ahead of the time taken at that rate.
            if (const int64_t limit = download->limit; limit > 0)
                SleepFor(stop, static_cast<double>(sent) / static_cast<double>(limit) - (Clock::Seconds() - start));
            if (Clock::Seconds() - lastReport >= ReportInterval) {
                lastReport = Clock::Seconds();
                Report(id, 1, have, total, "");
            }
        }
        if (stop.stop_requested())
            return;
        // A server may answer a range with less than it holds; the rest is fetched by the next start, by range.
        if (total > 0 && have != total)
            throw Error(Format("The download ended at {0} of {1} bytes", have, total));
        Report(id, 3, have, total > 0 ? total : have, "");
    } catch (const std::exception& error) {
        if (!stop.stop_requested())
            Report(id, 0, have, total, error.what());
    }
}

} // namespace Vesk

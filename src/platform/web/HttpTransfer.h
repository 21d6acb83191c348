#pragma once

#include "platform/io/File.h"
#include "platform/web/Curl.h"

#include <optional>

namespace Vesk {

/// One HTTP exchange that makes progress whenever `Pump` is called. Destroying it aborts it. Main thread only.
class HttpTransfer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    /// With a body it is a POST. With a file, a successful answer goes there and not into `received`, which keeps the
    /// first `ErrorBodyKept` bytes of any other.
    static constexpr size_t ErrorBodyKept = 64 * 1024;

    HttpTransfer(const std::string& url, const Headers& headers, const std::optional<Bytes>& body, std::string file);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer();

    /// Moves every transfer on as far as it can go without waiting.
    static void Pump();
    /// How often `Pump` has run: a poller that sees it move since its last look knows that its transfer has been moved
    /// on meanwhile.
    static uint64_t PumpCount();
    /// How many transfers wait for a server now. A test that drives a frozen clock holds it while any does, so that a
    /// time-out cannot overtake an answer that a loaded machine holds back.
    static int WaitingCount();

    int status() const;
    /// Negative while unknown.
    int64_t ExpectedSize() const;
    /// Bytes in both directions, and each answer begun: it stands still only when the transfer does, or when an
    /// answer's headers do not come to an end.
    int64_t Traffic() const;

    bool isDone = false;
    /// Why no whole answer came; empty when one did, whatever its status.
    std::string failure;
    Headers responseHeaders;
    Bytes received;
    int64_t receivedSize = 0;
    /// The most bytes of body taken; a longer answer ends the transfer with a failure. Negative is no limit.
    int64_t bodyLimit = -1;

private:
    static size_t OnHeader(char* data, size_t, size_t size, HttpTransfer* self);
    static size_t OnBody(char* data, size_t, size_t size, HttpTransfer* self);

    void Receive(ByteView bytes);
    void End(CURLcode result);

    CurlErrorText _errorText;
    CurlHandle _curl;
    curl_slist* _requestHeaders = nullptr;
    std::string _filePath;
    std::optional<File> _file;
    int64_t _answersBegun = 0;
};

} // namespace Vesk

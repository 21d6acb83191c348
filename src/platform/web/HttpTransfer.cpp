#include "platform/web/HttpTransfer.h"

#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

#include <algorithm>

namespace Vesk {
namespace {

CURLM* Multi() {
    static CURLM* const multi = curl_multi_init();
    return multi;
}

template <class T>
T Info(CURL* curl, CURLINFO what) {
    T value{};
    curl_easy_getinfo(curl, what, &value);
    return value;
}

/// The redirects that a transfer follows, and the answer after them.
constexpr int64_t AnswersCounted = 11;

/// Transfers that are neither done nor destroyed; all of them belong to the main thread.
int waiting = 0;
uint64_t pumps = 0;

} // namespace

HttpTransfer::HttpTransfer(const std::string& url, const Headers& headers, const std::optional<Bytes>& body,
                           std::string file)
    : _curl(NewCurlHandle(url)), _filePath(std::move(file)) {
    // Waiting for "100 Continue" would cost a large POST a second with servers that never send it.
    _requestHeaders = curl_slist_append(nullptr, "Expect:");
    for (const auto& [name, value] : headers) {
        // "Name;" is how the library sends a header with an empty value; "Name:" would drop it.
        std::string line = name;
        line.append(value.empty() ? ";" : ": ").append(value);
        _requestHeaders = curl_slist_append(_requestHeaders, line.c_str());
    }

    CURL* curl = _curl.get();
    KeepCurlErrors(curl, _errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, _requestHeaders);
    curl_easy_setopt(curl, CURLOPT_PRIVATE, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body->empty() ? "" : AsText(*body).data());
    }
    curl_multi_add_handle(Multi(), curl);
    ++waiting;
}

HttpTransfer::~HttpTransfer() {
    if (!isDone)
        --waiting;
    curl_multi_remove_handle(Multi(), _curl.get());
    curl_slist_free_all(_requestHeaders);
}

void HttpTransfer::Pump() {
    ++pumps;
    int count = 0;
    curl_multi_perform(Multi(), &count);
    while (const CURLMsg* message = curl_multi_info_read(Multi(), &count))
        if (message->msg == CURLMSG_DONE)
            Info<HttpTransfer*>(message->easy_handle, CURLINFO_PRIVATE)->End(message->data.result);
}

uint64_t HttpTransfer::PumpCount() {
    return pumps;
}

int HttpTransfer::WaitingCount() {
    return waiting;
}

int HttpTransfer::status() const {
    return static_cast<int>(Info<long>(_curl.get(), CURLINFO_RESPONSE_CODE));
}

int64_t HttpTransfer::ExpectedSize() const {
    return Info<curl_off_t>(_curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
}

int64_t HttpTransfer::Traffic() const {
    return _answersBegun + receivedSize + Info<curl_off_t>(_curl.get(), CURLINFO_SIZE_UPLOAD_T);
}

size_t HttpTransfer::OnHeader(char* data, size_t, size_t size, HttpTransfer* self) {
    const std::string_view line(data, size);
    if (line.starts_with("HTTP/")) {
        self->responseHeaders.clear();
        // An answer that begins moves the transfer on, as each one after a redirect does; its header lines do not, or a
        // server that sent them one at a time without end would never be found to stand still. The count stops where
        // the redirects that are followed end, so that interim answers without end do not move it either.
        self->_answersBegun = std::min(self->_answersBegun + 1, AnswersCounted);
    } else if (const size_t colon = line.find(':'); colon != line.npos)
        self->responseHeaders.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    return size;
}

size_t HttpTransfer::OnBody(char* data, size_t, size_t size, HttpTransfer* self) {
    self->Receive(AsBytes({data, size}));
    return self->failure.empty() ? size : 0;
}

void HttpTransfer::Receive(ByteView bytes) {
    // No exception may pass through libcurl.
    try {
        if (bodyLimit >= 0 && receivedSize + std::ssize(bytes) > bodyLimit)
            throw Error(Format("The answer's body is longer than {0} bytes", bodyLimit));
        if (!_file && !_filePath.empty() && status() >= 200 && status() < 300)
            _file.emplace(_filePath, File::Mode::Overwrite);
        if (_file) {
            _file->Write(bytes);
        } else {
            // A file request's answer that is not saved is read only as a message, and a server could make it of any
            // length: only its start is held.
            const size_t kept = _filePath.empty()
                                    ? bytes.size()
                                    : std::min(bytes.size(), ErrorBodyKept - std::min(ErrorBodyKept, received.size()));
            received.insert(received.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(kept));
        }
        receivedSize += std::ssize(bytes);
    } catch (const std::exception& error) {
        failure = error.what();
    }
}

void HttpTransfer::End(CURLcode result) {
    // An empty answer still makes its file.
    if (result == CURLE_OK)
        Receive({});
    else if (failure.empty())
        failure = CurlFailure(result, _errorText);
    if (failure.empty())
        failure = BodyLengthFault(responseHeaders, status(), receivedSize);
    _file.reset();
    if (!isDone)
        --waiting;
    isDone = true;
}

} // namespace Vesk

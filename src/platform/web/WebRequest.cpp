#include "platform/web/WebRequest.h"

#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/tasks/FrameHook.h"
#include "platform/tasks/Workers.h"
#include "platform/web/BundleCache.h"
#include "platform/web/HttpTransfer.h"

#include <algorithm>
#include <filesystem>

namespace Vesk {
namespace {

/// Without counts, so that a request that nobody waits for any more is freed, and thereby aborted.
std::vector<WebRequest*> underWay;

std::vector<Ref<WebRequest>> HoldUnderWay() {
    return {underWay.begin(), underWay.end()};
}

const FrameHook quitHook(FramePhase::Quit, [] { std::ranges::for_each(HoldUnderWay(), &WebRequest::Abort); });

/// Nothing for an address that has to be fetched.
std::optional<std::string> LocalPathOf(const std::string& url) {
    constexpr std::string_view fileScheme = "file://";
    if (url.starts_with(fileScheme))
        return PercentDecode(url.substr(fileScheme.size()));
    if (url.starts_with('/'))
        return url;
    if (url.find("://") == url.npos && IsSafeRelativePath(url))
        return Application::packagePath() + '/' + url;
    return std::nullopt;
}

} // namespace

const FrameHook WebRequest::_pollHook(FramePhase::Operations, PollAll);

WebRequest::WebRequest(std::string url) : _url(std::move(url)) {}

WebRequest::~WebRequest() {
    std::erase(underWay, this);
}

Ref<WebRequest> WebRequest::Get(std::string url) {
    return Ref<WebRequest>::Adopt(new WebRequest(std::move(url)));
}

Ref<WebRequest> WebRequest::Post(std::string url, const Ref<WebForm>& form) {
    return Post(std::move(url), form->data(), form->contentType());
}

Ref<WebRequest> WebRequest::Post(std::string url, Bytes body, std::string contentType) {
    Ref<WebRequest> request = Get(std::move(url));
    request->_requestBody = std::move(body);
    request->SetRequestHeader("Content-Type", contentType);
    return request;
}

Ref<WebRequest> WebRequest::GetFile(std::string url, std::string path) {
    Ref<WebRequest> request = Get(std::move(url));
    request->_targetFile = std::move(path);
    return request;
}

Ref<WebRequest> WebRequest::GetBundle(std::string url, int version) {
    Ref<WebRequest> request = Get(std::move(url));
    request->_wantsBundle = true;
    if (version >= 0 && !LocalPathOf(request->_url))
        request->_cacheFile = BundleCache::FileOf(request->_url, version);
    return request;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    using namespace std::string_view_literals;
    if (name.empty() || name.find(':') != name.npos || (name + value).find_first_of("\r\n\0"sv) != name.npos)
        throw ArgumentError(Format("\"{0}\" is not a header that can be sent", PercentEncode(name)));
    std::erase_if(_requestHeaders, [&](const auto& header) { return EqualsIgnoringCase(header.first, name); });
    _requestHeaders.emplace_back(name, value);
}

Ref<WebRequest> WebRequest::Send() {
    if (std::exchange(_isSent, true))
        throw Error("A web request can be sent only once");
    underWay.push_back(this);
    _sentAt = Clock::Seconds();

    std::error_code unreadable;
    _isReadingCache = !_cacheFile.empty() && std::filesystem::exists(_cacheFile, unreadable);
    if (const auto path = _isReadingCache ? _cacheFile : LocalPathOf(_url))
        ReadLocally(*path);
    else
        StartTransfer();
    return this;
}

void WebRequest::Abort() {
    AbortWith("Request aborted");
}

void WebRequest::AbortWith(std::string reason) {
    _isSent = true;
    if (!AsyncOperation::isDone())
        End(std::move(reason));
}

void WebRequest::RejectContent(std::string reason) {
    if (!AsyncOperation::isDone() || hasFailed())
        return;
    _isRejected = true;
    _error = std::move(reason);
}

void WebRequest::Dispose() {
    const Ref self(this);
    Abort();
    _isDisposed = true;
    _data = Bytes();
}

bool WebRequest::isDone() {
    const Ref self(this);
    // Every pump moves every transfer on, so a caller that polls many requests in turn pumps once a round, not once a
    // request: only when nothing has pumped since this request last looked.
    if (_transfer && HttpTransfer::PumpCount() == _pumpsSeen)
        HttpTransfer::Pump();
    _pumpsSeen = HttpTransfer::PumpCount();
    Poll();
    return AsyncOperation::isDone();
}

double WebRequest::downloadProgress() const {
    if (!_transfer && !_delivery.valid() && _isSent && !_isNetworkError)
        return 1;
    constexpr double GuessedRest = 1 << 20;
    const auto received = static_cast<double>(_downloadedBytes);
    return received / (_expectedBytes > 0 ? static_cast<double>(_expectedBytes) : received + GuessedRest);
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : _responseHeaders)
        if (EqualsIgnoringCase(key, name))
            return value;
    return std::nullopt;
}

const Bytes& WebRequest::data() const {
    if (_isDisposed)
        throw MissingObjectError("The web request has been disposed");
    return _data;
}

std::string WebRequest::text() const {
    return std::string(WithoutByteOrderMark(AsText(data())));
}

Ref<Texture2D> WebRequest::texture() {
    if (!_texture && !hasFailed())
        if (const auto decoded = New<Texture2D>(2, 2); decoded->LoadImage(data()))
            _texture = decoded;
    return _texture;
}

void WebRequest::PollAll() {
    if (underWay.empty())
        return;
    HttpTransfer::Pump();
    std::ranges::for_each(HoldUnderWay(), &WebRequest::Poll);
}

void WebRequest::Poll() {
    if (_transfer)
        PollTransfer();
    else if (_delivery.valid() && IsReady(_delivery))
        PollDelivery();
}

void WebRequest::StartTransfer() {
    _transfer = std::make_unique<HttpTransfer>(_url, _requestHeaders, _requestBody, _targetFile);
    _transfer->bodyLimit = bodyLimit;
    _pumpsSeen = HttpTransfer::PumpCount();
    _lastTrafficAt = Clock::Seconds();
}

void WebRequest::PollTransfer() {
    const double now = Clock::Seconds();
    if (std::exchange(_traffic, _transfer->Traffic()) != _transfer->Traffic())
        _lastTrafficAt = now;
    _downloadedBytes = _transfer->receivedSize;
    _expectedBytes = _transfer->ExpectedSize();
    _progress = static_cast<float>(downloadProgress());
    if (!_transfer->isDone) {
        // An error status is known once its headers are in, and nothing the body brings changes it: a caller learns
        // of it at once, not only when a body that stalls has timed out. A redirect still being followed is left out.
        if (const int status = _transfer->status(); status >= 400 && _responseCode != status) {
            _responseCode = status;
            _error = Format("HTTP status {0}", status);
        }
        if ((timeout > 0 && now - _sentAt >= timeout) || (stallLimit > 0 && now - _lastTrafficAt >= stallLimit))
            End("Request timeout");
        return;
    }

    const std::unique_ptr<HttpTransfer> transfer = std::move(_transfer);
    _responseCode = transfer->status();
    _responseHeaders = std::move(transfer->responseHeaders);
    if (!transfer->failure.empty())
        return End(transfer->failure);
    // Only a range that the caller asked for may come back as a part: else the part would pass for the whole body.
    const auto isRange = [](const auto& header) { return EqualsIgnoringCase(header.first, "Range"); };
    if (_responseCode == 206 && std::ranges::none_of(_requestHeaders, isRange))
        return End("The server sent a part of the body, where the whole was asked for");
    if (!_wantsBundle || isHttpError()) {
        _data = std::move(transfer->received);
        return End();
    }
    _delivery = Workers::Run([bytes = std::move(transfer->received), cacheFile = _cacheFile] {
        Delivery delivery = Delivery::OfBundle(bytes);
        // A cache that cannot be written costs a second download, and nothing else.
        if (delivery.bundle && !cacheFile.empty()) {
            Guarded([&] { WriteFileAtomically(cacheFile, bytes); });
            BundleCache::NoteWritten();
        }
        return delivery;
    });
}

void WebRequest::ReadLocally(std::string path) {
    _delivery = Workers::Run([path = std::move(path), targetFile = _targetFile, wantsBundle = _wantsBundle] {
        Bytes bytes = ReadFile(path);
        if (wantsBundle)
            return Delivery::OfBundle(bytes);
        const int64_t size = std::ssize(bytes);
        if (targetFile.empty())
            return Delivery{std::move(bytes), size};
        File(targetFile, File::Mode::Overwrite).Write(bytes);
        return Delivery{{}, size};
    });
}

WebRequest::Delivery WebRequest::Delivery::OfBundle(ByteView bytes) {
    try {
        return {.size = std::ssize(bytes), .bundle = BundleFile::Parse(bytes)};
    } catch (const DataError& error) {
        return {.size = std::ssize(bytes), .damage = error.what()};
    }
}

void WebRequest::PollDelivery() {
    Delivery delivery;
    std::string failure;
    try {
        delivery = _delivery.get();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (std::exchange(_isReadingCache, false) && !delivery.bundle)
        return StartTransfer();
    if (!failure.empty())
        return End(failure);

    _responseCode = _responseCode == 0 ? 200 : _responseCode;
    _downloadedBytes = delivery.size;
    _data = std::move(delivery.data);
    if (delivery.bundle)
        _bundle = Bundle::Open(std::move(*delivery.bundle));
    else if (_wantsBundle)
        Console::LogError(Format("Could not open the bundle {0}: {1}", _url, delivery.damage));
    End();
}

void WebRequest::End(std::string networkError) {
    std::erase(underWay, this);
    _transfer.reset();
    _delivery = {};
    _isNetworkError = !networkError.empty();
    _error = isHttpError() ? Format("HTTP status {0}", _responseCode) : std::move(networkError);
    Finish();
}

} // namespace Vesk

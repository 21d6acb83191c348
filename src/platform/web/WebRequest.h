#pragma once

#include "platform/assets/Bundle.h"
#include "platform/graphics/Texture2D.h"
#include "platform/web/WebForm.h"

#include <future>

namespace Vesk {

class HttpTransfer;

/// Fetches an http or https address, a "file://" address, an absolute path, or a bare path inside the package.
///
/// Each frame drives it, and so does `isDone`, so it also finishes for a caller that polls without running frames;
/// `isDone` drives every transfer, so it does so only when nothing else has since this request last looked.
/// Dropping the last reference aborts it, also when `completed` has listeners.
class SCRIPT_CLASS("Stage") WebRequest final : public AsyncOperation {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    /// The body goes to memory.
    static Ref<WebRequest> Get(std::string url);
    static Ref<WebRequest> Post(std::string url, const Ref<WebForm>& form);
    static Ref<WebRequest> Post(std::string url, Bytes body, std::string contentType);
    /// The body goes to a file, whose folders are created. An error status leaves the file alone, and `data` then
    /// holds the first 64 KiB of its body.
    static Ref<WebRequest> GetFile(std::string url, std::string path);
    /// The body is opened as a bundle. A download with a version of 0 or more goes through the BundleCache.
    static Ref<WebRequest> GetBundle(std::string url, int version = -1);

    ~WebRequest() override;

    /// Replaces a header of that name. Throws ArgumentError for a line break in either.
    void SetRequestHeader(const std::string& name, const std::string& value);

    /// In real seconds; 0 is no limit. The first is for the whole request, the second for a time without any traffic.
    float timeout = 0;
    float stallLimit = 60;
    /// The most bytes of an http answer's body that are taken before the request fails as a network error, for a
    /// caller that must not hold whatever a server sends. Negative is no limit.
    NO_SCRIPT int64_t bodyLimit = -1;

    /// Starts the request, once, and gives it back to be awaited.
    Ref<WebRequest> Send();
    /// Ends a request that is still under way with a network error.
    void Abort();
    /// The same, with the error text that says why.
    NO_SCRIPT void AbortWith(std::string reason);
    /// Fails a request whose answer came whole but is of no use to its caller, with the error text that says why, so
    /// that whoever handles the failure reads the cause off the request. Nothing for one that has failed already.
    NO_SCRIPT void RejectContent(std::string reason);
    /// Aborts, and frees the body. A bundle that was opened stays open.
    void Dispose();

    NO_SCRIPT bool isDone() override;

    PROPERTY const std::string& url() const { return _url; }
    /// From 0 to 1. It rises with every byte, also when the length is unknown.
    PROPERTY double downloadProgress() const;
    PROPERTY int64_t downloadedBytes() const { return _downloadedBytes; }
    /// Bytes sent and received so far, headers included: it stands still only when the exchange does.
    NO_SCRIPT int64_t transferredBytes() const { return _traffic; }

    /// No whole answer came, or a local file is missing.
    PROPERTY bool isNetworkError() const { return _isNetworkError; }
    /// The answer has a status of 300 or above: one of a redirect that was not followed carries no file either. A
    /// status of 400 or above counts as soon as its headers are in, while the body still comes.
    PROPERTY bool isHttpError() const { return !_isNetworkError && _responseCode >= 300; }
    /// Either of the two, or an answer that its caller has rejected.
    PROPERTY bool hasFailed() const { return isNetworkError() || isHttpError() || _isRejected; }
    /// Empty unless the request has failed.
    PROPERTY const std::string& error() const { return _error; }
    PROPERTY int responseCode() const { return _responseCode; }

    /// In the order of their arrival.
    NO_SCRIPT const Headers& responseHeaders() const { return _responseHeaders; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    /// The body, which is empty until the request is done. These throw after `Dispose`.
    PROPERTY const Bytes& data() const;
    PROPERTY std::string text() const;
    /// None when the request failed or the body is no intact bundle; the latter is logged.
    PROPERTY Ref<Bundle> bundle() const { return _bundle; }
    /// The body as a picture, decoded on first use; it outlives `Dispose`. None unless the body is a PNG or JPEG file.
    PROPERTY Ref<Texture2D> texture();

private:
    /// What a worker makes of a local file or a downloaded bundle.
    struct Delivery {
        Bytes data;
        int64_t size = 0;
        std::optional<BundleFile> bundle;
        std::string damage;

        static Delivery OfBundle(ByteView bytes);
    };

    explicit WebRequest(std::string url);

    static void PollAll();
    static const class FrameHook _pollHook;

    void Poll();
    void PollTransfer();
    void PollDelivery();
    void StartTransfer();
    void ReadLocally(std::string path);
    void End(std::string networkError = {});

    std::string _url;
    Headers _requestHeaders;
    std::optional<Bytes> _requestBody;
    std::string _targetFile;
    bool _wantsBundle = false;
    std::string _cacheFile;

    std::unique_ptr<HttpTransfer> _transfer;
    uint64_t _pumpsSeen = 0;
    std::future<Delivery> _delivery;
    bool _isSent = false;
    bool _isReadingCache = false;
    bool _isDisposed = false;
    double _sentAt = 0;
    double _lastTrafficAt = 0;
    int64_t _traffic = 0;

    int64_t _downloadedBytes = 0;
    int64_t _expectedBytes = -1;
    bool _isNetworkError = false;
    bool _isRejected = false;
    std::string _error;
    int _responseCode = 0;
    Headers _responseHeaders;
    Bytes _data;
    Ref<Bundle> _bundle;
    Ref<Texture2D> _texture;
};

} // namespace Vesk

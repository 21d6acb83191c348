/*
 * Runs one HTTP GET as a blocking stream on top of libcurl's multi interface. The constructor sets
 * up the transfer and pumps it until the final answer's headers are in; after that `Read` pumps it
 * whenever nothing is left over from before. libcurl calls `OnHeader` and `OnBody` only from
 * inside that pumping, on the calling thread, so the state they share with `Read` needs no lock.
 * Only a stop request and the count of waiting streams cross threads.
 */
#include "platform/web/HttpStream.h"

#include "platform/device/Clock.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"
#include "platform/web/Curl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stop_token>

namespace Vesk {

namespace {

// A `long`, because `curl_easy_setopt` takes its numbers through variable arguments and reads a
// `long` here.
constexpr long ReceiveBufferSize = 64 * 1024;
/// The clock may be frozen and moved by another thread, so an idle transfer looks at it this often.
constexpr int LongestPollMilliseconds = 5;

std::atomic<int> waiting = 0;

struct MultiCloser {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

} // namespace

// The members' order matters: they are destroyed from last to first, so `errorText` outlives the
// easy handle that writes into it.
struct HttpStream::Transfer {
    CurlErrorText errorText;
    CurlHandle easy;
    std::unique_ptr<CURLM, MultiCloser> multi{curl_multi_init()};
    curl_slist* requestHeaders = nullptr;
    std::optional<std::stop_callback<std::function<void()>>> wake;

    ~Transfer() {
        // Goes first: destroying the callback waits for one that is running on another thread, so
        // no wake-up can reach the multi handle once it is cleaned up.
        wake.reset();
        curl_multi_remove_handle(multi.get(), easy.get());
        // libcurl does not copy the header list, so it is freed only after the handle has left the
        // multi.
        curl_slist_free_all(requestHeaders);
    }
};

HttpStream::HttpStream(const std::string& url, int64_t rangeStart, double timeout, std::stop_token stop)
    : _transfer(std::make_unique<Transfer>()), _stop(std::move(stop)) {
    _transfer->easy = NewCurlHandle(url);
    CURL* curl = _transfer->easy.get();
    KeepCurlErrors(curl, _transfer->errorText);
    _transfer->requestHeaders = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, _transfer->requestHeaders);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, ReceiveBufferSize);
    // A start of 1024 asks for "1024-". A server may ignore the range and send the whole with
    // status 200 instead of 206, so a caller that resumes has to look at `status()`.
    if (rangeStart > 0)
        curl_easy_setopt(curl, CURLOPT_RANGE, Format("{0}-", rangeStart).c_str());
    _spill.reserve(4 * ReceiveBufferSize);

    CURLM* multi = _transfer->multi.get();
    curl_multi_add_handle(multi, curl);
    // The callback only cuts a poll short; the pumping thread itself then sees the stop and
    // throws.
    _transfer->wake.emplace(_stop, [multi] { curl_multi_wakeup(multi); });

    // `_target` is still empty here, so body bytes that come along with the headers all go to
    // `_spill` for the first `Read`.
    PumpUntil([&] { return _headersDone || _isFinished; }, timeout, "answer");
    if (!_headersDone)
        throw HttpStreamError(_failure.empty() ? "The answer ended before its headers" : _failure);
    if (_status >= 400)
        throw HttpStreamError(Format("The server answered with the status {0}", _status), _status);
}

HttpStream::~HttpStream() = default;

int HttpStream::WaitingCount() {
    return waiting;
}

size_t HttpStream::Read(std::span<uint8_t> buffer, double timeout) {
    if (buffer.empty())
        return 0;
    _target = buffer;
    // Leftovers are given at once, even when they fill only part of the buffer. Pumping thus
    // starts only with an empty spill, which keeps the bytes in order.
    _delivered = TakeSpill();
    if (_delivered == 0 && !_isFinished)
        PumpUntil([&] { return _delivered > 0 || _isFinished; }, timeout, "more of the body");
    _target = {};
    // A failure waits until the bytes that came before it have been handed out; every later call
    // with a non-empty buffer then throws it again.
    if (_delivered == 0 && !_failure.empty())
        throw HttpStreamError(_failure, _status);
    return _delivered;
}

size_t HttpStream::TakeSpill() {
    const size_t count = std::min(_target.size(), _spill.size() - _spillStart);
    if (count > 0)
        std::memcpy(_target.data(), _spill.data() + _spillStart, count);
    _spillStart += count;
    if (_spillStart == _spill.size()) {
        _spill.clear();
        _spillStart = 0;
    }
    return count;
}

// Counts phases reached, not their times: over https with all five passed, one redirect and 1000
// body bytes give 1006. Header lines add nothing, so a server that trickles them does not extend
// the deadline.
int64_t HttpStream::Progress() const {
    CURL* curl = _transfer->easy.get();
    int64_t reached = 0;
    for (const CURLINFO phase : {CURLINFO_NAMELOOKUP_TIME_T, CURLINFO_CONNECT_TIME_T, CURLINFO_APPCONNECT_TIME_T,
                                 CURLINFO_PRETRANSFER_TIME_T, CURLINFO_STARTTRANSFER_TIME_T}) {
        curl_off_t at = 0;
        curl_easy_getinfo(curl, phase, &at);
        reached += at > 0;
    }
    return reached + _redirectsFollowed + _bodySize;
}

template <class Ready>
void HttpStream::PumpUntil(Ready isReady, double timeout, std::string_view waitingFor) {
    ++waiting;
    const ScopeExit done([] { --waiting; });
    CURLM* multi = _transfer->multi.get();
    // The time-out is one of standing still: on a link of long delays the look-up, the connection and the answer's
    // first bytes may each take most of it.
    double deadline = Clock::Seconds() + timeout;
    int64_t progress = Progress();
    for (;;) {
        if (_stop.stop_requested())
            throw HttpStreamError("The transfer was stopped", _status);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE) {
                _isFinished = true;
                if (message->data.result != CURLE_OK && _failure.empty())
                    _failure = CurlFailure(message->data.result, _transfer->errorText);
                if (_failure.empty())
                    _failure = BodyLengthFault(_headers, _status, _bodySize);
            }
        // Tested before the deadline, so bytes that came in during this pass count even if the
        // time has just run out.
        if (isReady())
            return;
        if (const int64_t now = Progress(); now != progress) {
            progress = now;
            deadline = Clock::Seconds() + timeout;
        }
        const double remaining = deadline - Clock::Seconds();
        if (remaining <= 0)
            throw HttpStreamError(Format("No {0} came in time", waitingFor), _status);
        // With 0.0004 seconds left the cast gives 0, raised to 1 so that the loop does not spin; 2
        // seconds left gives 5.
        const int wait = std::clamp(static_cast<int>(remaining * 1000), 1, LongestPollMilliseconds);
        curl_multi_poll(multi, nullptr, 0, wait, nullptr);
    }
}

size_t HttpStream::OnHeader(char* data, size_t, size_t size, HttpStream* self) {
    const std::string_view line(data, size);
    // Each answer starts with a status line, so clearing here leaves only the last one's headers.
    if (line.starts_with("HTTP/")) {
        self->_headers.clear();
        const auto fields = Split(line, ' ');
        self->_status = fields.size() > 1 ? ParseInt(fields[1]).value_or(0) : 0;
    } else if (Trim(line).empty()) {
        // An interim answer, or a redirect that is followed, has headers of its own before the final ones.
        const bool isRedirect =
            self->_status >= 300 && self->_status < 400 && std::ranges::any_of(self->_headers, [](const auto& header) {
                return EqualsIgnoringCase(header.first, "Location");
            });
        if (self->_status >= 200 && !isRedirect)
            self->_headersDone = true;
        else if (isRedirect)
            ++self->_redirectsFollowed;
    } else if (const size_t colon = line.find(':'); colon != line.npos) {
        self->_headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    return size;
}

size_t HttpStream::OnBody(char* data, size_t, size_t size, HttpStream* self) {
    self->_headersDone = true;
    self->_bodySize += static_cast<int64_t>(size);
    // With room for 1000 bytes and 1400 arriving, 1000 go straight to the caller and 400 to the
    // spill. `_delivered` never exceeds the target's size while pumping, so the subtraction cannot
    // wrap.
    const size_t direct = std::min(size, self->_target.size() - self->_delivered);
    if (direct > 0)
        std::memcpy(self->_target.data() + self->_delivered, data, direct);
    self->_delivered += direct;
    self->_spill.insert(self->_spill.end(), data + direct, data + size);
    return size;
}

} // namespace Vesk

#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Error.h"

#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace Vesk {

/// Why an HttpStream gave up: no answer, an error status, a time-out, a broken or short body, or a stop.
class HttpStreamError : public Error {
public:
    HttpStreamError(const std::string& message, int status = 0) : Error(message), status(status) {}
    /// The answer's status, or 0 when none came.
    int status;
};

/// A blocking GET for a worker thread, whose body is read in pieces as it arrives. It follows the rules of every
/// transfer of ours (`NewCurlHandle`) and decodes no content encoding. The time-outs are in seconds of the Clock, and a
/// stop ends every wait within a few milliseconds. One thread uses it.
class HttpStream {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    /// Asks from byte `rangeStart` on when that is above 0, and waits until the answer's headers are in, for at most
    /// `timeout` seconds without a step forward (the name found, the connection made, the request sent, the answer's
    /// first byte, a redirect followed). Once an answer has begun, its headers have `timeout` seconds to be whole: a
    /// server that sent them a line at a time, without end, held the caller for good. Throws HttpStreamError when no
    /// answer came or its status is 400 or above.
    HttpStream(const std::string& url, int64_t rangeStart, double timeout, std::stop_token stop);
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;
    ~HttpStream();

    int status() const { return _status; }
    /// In the order of their arrival, those of the last answer after a redirect.
    const Headers& responseHeaders() const { return _headers; }

    /// Waits for at most `timeout` seconds until some bytes arrive, and gives how many it put into the buffer; 0 at
    /// the end of the body. Throws HttpStreamError on the time-out, on a stop, and when the body broke off or is
    /// its length differs from its Content-Length.
    size_t Read(std::span<uint8_t> buffer, double timeout);

    /// How many streams wait for a server's bytes now, on any thread. A test that drives a frozen clock holds it while
    /// any does, so that a time-out cannot overtake an answer that a loaded machine holds back.
    static int WaitingCount();

private:
    struct Transfer;

    static size_t OnHeader(char* data, size_t, size_t size, HttpStream* self);
    static size_t OnBody(char* data, size_t, size_t size, HttpStream* self);

    /// Moves the transfer on until `isReady`, or throws once it has not moved for `timeout` seconds.
    template <class Ready>
    void PumpUntil(Ready isReady, double timeout, std::string_view waitingFor);
    /// Rises with each step of the exchange, each redirect followed and every body byte that comes in.
    int64_t Progress() const;
    size_t TakeSpill();

    std::unique_ptr<Transfer> _transfer;
    std::stop_token _stop;
    int _status = 0;
    Headers _headers;
    bool _headersDone = false;
    bool _isFinished = false;
    std::string _failure;
    int64_t _redirectsFollowed = 0;
    int64_t _bodySize = 0;

    std::span<uint8_t> _target;
    size_t _delivered = 0;
    /// What arrived beyond the caller's buffer. Its storage is kept, so reading allocates nothing.
    Bytes _spill;
    size_t _spillStart = 0;
};

} // namespace Vesk

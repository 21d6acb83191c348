#include "net/connection/SNTcpProtocol.h"

#include "core/logging/ZLogger.h"
#include "net/connection/SNFrameSplitter.h"
#include "net/connection/SNTools.h"
#include "platform/net/TcpSocket.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/ThreadEnd.h"
#include "resources/simple/GuardedCall.h"

#include <mutex>
#include <thread>

namespace Vesk {

namespace {

std::atomic<int> mInstanceIdx = 0;

} // namespace

struct SNTcpProtocol::Shared : std::enable_shared_from_this<Shared> {
    int id = 0;
    std::atomic<Stage> stage = Stage::NotConnected;
    /// Each Connect, Close and Destroy moves it on; a look-up or an attempt of an older one is stale.
    std::atomic<uint64_t> generation = 0;
    std::atomic<uint32_t> mSREPAIndex = SNTools::IMMEDIATELY_CALLBACK_IDX;

    // What an attempt and its closing share.
    mutable std::mutex attemptLock;
    std::shared_ptr<TcpSocket> socket;
    std::thread thread;
    std::shared_ptr<ThreadEnd> threadEnd;
    std::string ipAddr;
    int port = 0;
    std::optional<IpEndPoint> endPoint;
    bool noDelay = false;

    SNQueue<Ref<SNBuffer>> in;
    /// Under `in.lock`: the network thread waits for the reader to take packets.
    bool isReaderAwaited = false;
    SNQueue<Ref<SNBuffer>> out;
    SNQueue<std::string> errors;

    // The callbacks run under this lock, which `Destroy` takes to make them stop for good.
    std::recursive_mutex callbackLock;
    bool isDestroyed = false;
    Callback onBeginConnect;
    Callback onConnected;
    Callback onClosed;

    bool IsStale(uint64_t attempt) const { return generation.load() != attempt; }

    void Call(const Callback& callback) {
        std::scoped_lock lock(callbackLock);
        if (!isDestroyed && callback)
            Run(callback);
    }
    /// Only while the attempt is the current one.
    void CallFor(uint64_t attempt, const Callback& callback) {
        std::scoped_lock lock(callbackLock);
        if (!IsStale(attempt) && !isDestroyed && callback)
            Run(callback);
    }
    /// On a network thread an error would end the program, so it is logged.
    void Run(const Callback& callback) const {
        if (const auto error = GuardedCall(callback))
            ZLogger::SNError("[SN]({0}) callback error({1})", id, *error);
    }

    /// What a network thread found that ended it. Once its attempt is stale the close was asked for, and what the
    /// thread then meets (the shut-down stream reads as ended) is no reason of its own.
    void Report(uint64_t attempt, std::string text) {
        std::scoped_lock lock(errors.lock);
        if (!IsStale(attempt))
            errors.Enqueue(std::move(text));
    }
    /// Logs what an ended attempt's thread found and nobody polled before the close: a reconnect at once after a lost
    /// connection would otherwise leave the loss without a reason in the log. A thread reports once, as it ends.
    void LogUnpolled() {
        std::vector<std::string> texts;
        {
            std::scoped_lock lock(errors.lock);
            while (auto text = errors.Dequeue())
                texts.push_back(std::move(*text));
        }
        for (const std::string& text : texts)
            ZLogger::SNError(text);
    }

    void RespondWithError(uint64_t attempt, const std::string& text) {
        ZLogger::SNError("[SN]({0}) RespondWithError ex:{1}", id, text);
        if (createRIP && !IsStale(attempt))
            if (Ref<SNBuffer> packet = createRIP(RIT_CLOSE_NOTIFY, text)) {
                std::scoped_lock lock(in.lock);
                in.Enqueue(std::move(packet));
            }
    }

    static void RecycleAll(SNQueue<Ref<SNBuffer>>& queue) {
        std::scoped_lock lock(queue.lock);
        SNBuffer::Recycle(queue);
    }

    /// Takes the socket and the thread away from whatever attempt has them, and makes every attempt stale.
    struct Taken {
        std::shared_ptr<TcpSocket> socket;
        std::thread thread;
        std::shared_ptr<ThreadEnd> end;
        /// The generation that the taking began.
        uint64_t generation = 0;
    };
    Taken TakeAttempt() {
        std::scoped_lock lock(attemptLock);
        return TakeLocked();
    }
    Taken TakeLocked() {
        const uint64_t next = ++generation;
        return {std::exchange(socket, nullptr), std::exchange(thread, {}), std::exchange(threadEnd, nullptr), next};
    }

    /// Waits for a thread that was taken, unless it is the calling one, which cannot wait for itself.
    void EndThread(std::thread thread, const std::shared_ptr<ThreadEnd>& end) {
        if (!thread.joinable())
            return;
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
            return;
        }
        if (end->WaitFor(THREAD_TIMEOUT)) {
            thread.join();
            return;
        }
        // A thread cannot be ended from outside; it holds only what it shares with this connection, and will find
        // its attempt stale.
        ZLogger::SNError("[SN]({0}) mNetThread error ex:{1}", id, "The thread did not end in time");
        thread.detach();
    }

    /// An attempt's own thread names its attempt, and closes nothing once a newer one has begun. Gives the generation
    /// that the close began.
    uint64_t Close(bool notify, std::optional<uint64_t> attempt = std::nullopt);
    void OnAnswer(uint64_t attempt, uint32_t index, const std::string& address, int port,
                  std::optional<IpEndPoint> answer);
    bool ConnectToTcpEndPoint(uint64_t attempt);
    void RunAttempt(uint64_t attempt, std::shared_ptr<TcpSocket> socket);
    void RunNetwork(uint64_t attempt, TcpSocket& socket);
    /// On the network thread: whether reading waits, since too many packets wait for the reader.
    bool AwaitsReader();
};

uint64_t SNTcpProtocol::Shared::Close(bool notify, std::optional<uint64_t> attempt) {
    Taken taken;
    {
        // Checked and taken in one step, so that a newer attempt's packets, stage and socket stay its own.
        std::scoped_lock lock(attemptLock);
        if (attempt && IsStale(*attempt))
            return generation.load();
        RecycleAll(out);
        stage = Stage::NotConnected;
        taken = TakeLocked();
    }
    if (const auto& closed = taken.socket) {
        closed->Shutdown();
        // The thread that waits on it closes the descriptor when it lets go.
        closed->Interrupt();
        if (notify && createRIP)
            if (Ref<SNBuffer> packet = createRIP(RIT_CLOSE_NOTIFY, "Notify Close")) {
                std::scoped_lock lock(in.lock);
                in.Enqueue(std::move(packet));
            }
    }
    EndThread(std::move(taken.thread), taken.end);
    LogUnpolled();
    Call(onClosed);
    return taken.generation;
}

void SNTcpProtocol::Shared::OnAnswer(uint64_t attempt, uint32_t index, const std::string& address, int port,
                                     std::optional<IpEndPoint> answer) {
    const uint32_t awaited = mSREPAIndex.load();
    if (IsStale(attempt) || (awaited != SNTools::IMMEDIATELY_CALLBACK_IDX && index != awaited))
        return;
    {
        std::scoped_lock lock(attemptLock);
        if (IsStale(attempt))
            return;
        ZLogger::Assert(address == ipAddr && port == this->port);
        endPoint = answer;
    }
    ConnectToTcpEndPoint(attempt);
}

bool SNTcpProtocol::Shared::ConnectToTcpEndPoint(uint64_t attempt) {
    std::unique_lock lock(attemptLock);
    if (IsStale(attempt))
        return false;
    if (!endPoint) {
        lock.unlock();
        RespondWithError(attempt, "Unable to resolve the specified address");
        CallFor(attempt, onClosed);
        return false;
    }
    try {
        stage = Stage::Connecting;
        auto attemptSocket = std::make_shared<TcpSocket>(endPoint->address.family());
        if (noDelay)
            attemptSocket->SetNoDelay(true);
        attemptSocket->BeginConnect(*endPoint);
        socket = attemptSocket;
        threadEnd = std::make_shared<ThreadEnd>();
        thread = std::thread([self = shared_from_this(), attempt, attemptSocket, end = threadEnd] {
            self->RunAttempt(attempt, attemptSocket);
            end->Mark();
        });
        return true;
    } catch (const std::exception& error) {
        socket = nullptr;
        stage = Stage::NotConnected;
        lock.unlock();
        RespondWithError(attempt, error.what());
        CallFor(attempt, onClosed);
        return false;
    }
}

void SNTcpProtocol::Shared::RunAttempt(uint64_t attempt, std::shared_ptr<TcpSocket> attemptSocket) {
    // Lets go of its own socket only: a newer attempt may have one by now.
    const auto releaseOwnSocket = [&] {
        std::scoped_lock lock(attemptLock);
        if (socket == attemptSocket)
            socket = nullptr;
        return !IsStale(attempt);
    };

    TcpSocket::Wait wait;
    try {
        wait = attemptSocket->WaitConnected(CONNECTING_TIMEOUT / 1000.0);
    } catch (const std::exception& error) {
        if (!releaseOwnSocket())
            return;
        RespondWithError(attempt, error.what());
        Close(false, attempt);
        return;
    }
    if (wait == TcpSocket::Wait::Interrupted)
        return;
    if (wait == TcpSocket::Wait::TimedOut) {
        if (!releaseOwnSocket())
            return;
        ZLogger::SNError("[SN]({0}) Connecting timeout, CancelConnect", id);
        {
            std::scoped_lock lock(attemptLock);
            if (IsStale(attempt))
                return;
            stage = Stage::NotConnected;
        }
        CallFor(attempt, onClosed);
        // The abandoned connect then fails as well, and closes once more.
        if (IsStale(attempt))
            return;
        RespondWithError(attempt, "The connection attempt was cancelled");
        Close(false, attempt);
        return;
    }

    {
        std::scoped_lock lock(attemptLock);
        if (IsStale(attempt))
            return;
        stage = Stage::Connected;
    }
    CallFor(attempt, onConnected);
    RunNetwork(attempt, *attemptSocket);
}

bool SNTcpProtocol::Shared::AwaitsReader() {
    std::scoped_lock lock(in.lock);
    if (in.Count() >= MOST_WAITING_PACKETS)
        isReaderAwaited = true;
    else if (in.Count() <= MOST_WAITING_PACKETS / 2)
        isReaderAwaited = false;
    return isReaderAwaited;
}

void SNTcpProtocol::Shared::RunNetwork(uint64_t attempt, TcpSocket& connection) {
    SNFrameSplitter splitter;
    Bytes received(BUFFER_MAX_LEN);
    {
        std::scoped_lock lock(in.lock);
        isReaderAwaited = false;
    }
    // The buffer being sent and what of it has not gone yet. While the stream has no room for it, what comes in is
    // still read: a peer that answers each request before it reads the next would otherwise wait for room to answer
    // while this waited for it to read, and neither would ever go on.
    Ref<SNBuffer> sending;
    ByteView unsent;
    const ScopeExit recycleUnsent([&] {
        if (sending)
            sending->Recycle();
    });
    for (;;) {
        try {
            // What was queued before the connection came up, the marker among it, goes first.
            for (;;) {
                if (!sending) {
                    std::optional<Ref<SNBuffer>> next;
                    {
                        std::scoped_lock lock(out.lock);
                        next = out.Dequeue();
                    }
                    if (!next)
                        break;
                    sending = std::move(*next);
                    unsent = sending->Unread();
                }
                if (!unsent.empty()) {
                    const std::optional<size_t> count = connection.Send(unsent);
                    if (!count)
                        break;
                    if (*count == 0) {
                        Report(attempt, Format("[SN]({0}) Send 0/{1}, close socket", id, unsent.size()));
                        return;
                    }
                    unsent = unsent.subspan(*count);
                }
                if (unsent.empty())
                    std::exchange(sending, nullptr)->Recycle();
            }

            // The reader tells when it has taken enough; sends wake this as well.
            const bool isReading = !AwaitsReader();
            TcpSocket::Wait wait;
            if (sending)
                wait = connection.WaitSendable(isReading, TcpSocket::Forever);
            else if (isReading)
                wait = connection.WaitReadable(TcpSocket::Forever);
            else
                wait = connection.WaitNotified(TcpSocket::Forever);
            if (wait == TcpSocket::Wait::Interrupted)
                return;
            if (wait != TcpSocket::Wait::Ready || !isReading)
                continue;
            const std::optional<size_t> count = connection.Receive(received);
            if (count == 0) {
                Report(attempt, Format("[SN]({0}) Receive 0, Close", id));
                return;
            }
            if (count)
                splitter.ProcessBuffer(ByteView(received).first(*count), in);
        } catch (const std::exception& error) {
            Report(attempt, Format("[SN]({0}) ex:{1}", id, error.what()));
            return;
        }
    }
}

SNTcpProtocol::SNTcpProtocol() : _shared(std::make_shared<Shared>()) {
    _shared->id = ++mInstanceIdx;
}

SNTcpProtocol::~SNTcpProtocol() {
    Destroy();
}

int SNTcpProtocol::instanceID() const {
    return _shared->id;
}

SNTcpProtocol::Stage SNTcpProtocol::stage() const {
    return _shared->stage.load();
}

bool SNTcpProtocol::isSocketConnected() const {
    std::scoped_lock lock(_shared->attemptLock);
    return _shared->socket && _shared->socket->IsConnected();
}

bool SNTcpProtocol::noDelay() const {
    std::scoped_lock lock(_shared->attemptLock);
    return _shared->noDelay;
}

void SNTcpProtocol::setNoDelay(bool on) {
    std::scoped_lock lock(_shared->attemptLock);
    if (_shared->noDelay == on)
        return;
    _shared->noDelay = on;
    if (_shared->socket)
        try {
            _shared->socket->SetNoDelay(on);
        } catch (const std::exception& error) {
            ZLogger::SNError("[SN]({0}) ex:{1}", _shared->id, error.what());
        }
}

std::string SNTcpProtocol::address() const {
    std::scoped_lock lock(_shared->attemptLock);
    return _shared->endPoint ? _shared->endPoint->ToString() : "0.0.0.0:0";
}

int SNTcpProtocol::port() const {
    std::scoped_lock lock(_shared->attemptLock);
    return _shared->endPoint ? _shared->endPoint->port : 0;
}

void SNTcpProtocol::CheckPort(int port) {
    if (port < 0 || port > 65535)
        throw ArgumentError(Format("A port runs from 0 to 65535, not {0}", port));
}

void SNTcpProtocol::Rearm() {
    // A connection that was destroyed and connects again must be heard: otherwise it would come up unreported, and its
    // owner would wait for it for ever. Attempts from before the destroy are stale and stay silent.
    std::scoped_lock lock(_shared->callbackLock);
    _shared->isDestroyed = false;
}

void SNTcpProtocol::Connect(const std::string& address, int port) {
    CheckPort(port);
    Rearm();
    const uint64_t attempt = Disconnected(false);
    // A callback of the close, or of the attempt's start below, that connected, closed or destroyed again has the last
    // word: this attempt is then stale, and two would otherwise share one generation.
    if (_shared->IsStale(attempt))
        return;
    Shared::RecycleAll(_shared->in);
    Shared::RecycleAll(_shared->out);
    {
        std::scoped_lock lock(_shared->attemptLock);
        _shared->ipAddr = address;
        _shared->port = port;
        _shared->endPoint.reset();
    }
    _shared->Call(_shared->onBeginConnect);
    if (_shared->IsStale(attempt))
        return;

    _shared->mSREPAIndex = SNTools::IMMEDIATELY_CALLBACK_IDX;
    const std::weak_ptr<Shared> shared = _shared;
    const uint32_t index = SNTools::SimResolveEndPointAsync(
        address, port,
        [shared, attempt](uint32_t index, const std::string& address, int port, std::optional<IpEndPoint> answer) {
            if (const auto alive = shared.lock())
                alive->OnAnswer(attempt, index, address, port, answer);
        });
    if (!_shared->IsStale(attempt))
        _shared->mSREPAIndex = index;
}

void SNTcpProtocol::Connect(const IpEndPoint& endPoint) {
    CheckPort(endPoint.port);
    Rearm();
    const uint64_t attempt = Disconnected(false);
    if (_shared->IsStale(attempt))
        return;
    Shared::RecycleAll(_shared->in);
    Shared::RecycleAll(_shared->out);
    {
        std::scoped_lock lock(_shared->attemptLock);
        _shared->endPoint = endPoint;
    }
    _shared->Call(_shared->onBeginConnect);
    _shared->ConnectToTcpEndPoint(attempt);
}

void SNTcpProtocol::RetryConnect() {
    std::optional<IpEndPoint> endPoint;
    std::string address;
    int port;
    {
        std::scoped_lock lock(_shared->attemptLock);
        endPoint = _shared->endPoint;
        address = _shared->ipAddr;
        port = _shared->port;
    }
    if (endPoint)
        Connect(*endPoint);
    else
        Connect(address, port);
}

void SNTcpProtocol::SendPacket(Ref<SNBuffer> buffer) {
    // The send takes the caller's hold and lets it go once the bytes are out. A buffer that went back to the pool has
    // no hold to give: its recycle after the send would take the hold of whoever the pool hands it to next. The hold
    // taken to ask is given back at once.
    if (!buffer->MarkAsUsed())
        return;
    buffer->Recycle();
    {
        std::scoped_lock lock(_shared->out.lock);
        _shared->out.Enqueue(std::move(buffer));
    }
    std::scoped_lock lock(_shared->attemptLock);
    if (_shared->socket)
        _shared->socket->Notify();
}

bool SNTcpProtocol::ReceivePacket(Ref<SNBuffer>& buffer) {
    bool wakesReading = false;
    {
        std::scoped_lock lock(_shared->in.lock);
        auto packet = _shared->in.Dequeue();
        buffer = packet ? std::move(*packet) : nullptr;
        wakesReading = _shared->isReaderAwaited && _shared->in.Count() <= MOST_WAITING_PACKETS / 2;
    }
    if (wakesReading) {
        std::scoped_lock lock(_shared->attemptLock);
        if (_shared->socket)
            _shared->socket->Notify();
    }
    return buffer != nullptr;
}

int SNTcpProtocol::receivedCount() const {
    std::scoped_lock lock(_shared->in.lock);
    return _shared->in.Count();
}

void SNTcpProtocol::UpdateState() {
    bool hasEnded;
    {
        std::scoped_lock lock(_shared->errors.lock);
        hasEnded = _shared->errors.Count() > 0;
    }
    // The close logs what the thread found.
    if (hasEnded)
        Close(false);
}

void SNTcpProtocol::Disconnect(bool notify) {
    Disconnected(notify);
}

uint64_t SNTcpProtocol::Disconnected(bool notify) {
    bool isOpen;
    {
        std::scoped_lock lock(_shared->attemptLock);
        isOpen = _shared->socket && _shared->socket->IsConnected();
    }
    return _shared->Close(isOpen || notify);
}

void SNTcpProtocol::Close(bool notify) {
    _shared->Close(notify);
}

void SNTcpProtocol::SetCallbacks(Callback onBeginConnectCB, Callback onConnectedCB, Callback onClosedCB) {
    std::scoped_lock lock(_shared->callbackLock);
    _shared->onBeginConnect = std::move(onBeginConnectCB);
    _shared->onConnected = std::move(onConnectedCB);
    _shared->onClosed = std::move(onClosedCB);
}

void SNTcpProtocol::Destroy() {
    {
        std::scoped_lock lock(_shared->callbackLock);
        _shared->isDestroyed = true;
    }
    Shared::Taken taken = _shared->TakeAttempt();
    if (taken.socket) {
        taken.socket->Shutdown();
        taken.socket->Interrupt();
    }
    _shared->EndThread(std::move(taken.thread), taken.end);
    Shared::RecycleAll(_shared->out);
    Shared::RecycleAll(_shared->in);
    _shared->stage = Stage::NotConnected;
    std::scoped_lock lock(_shared->errors.lock);
    while (_shared->errors.Dequeue()) {
    }
}

} // namespace Vesk

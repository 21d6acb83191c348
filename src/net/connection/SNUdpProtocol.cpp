/*
 * Runs a datagram socket with up to two threads: one blocks on the socket and fills `_in`, the
 * other waits on `_queued` and empties `_out`. `Start` builds the socket before the threads that
 * use it, and `Stop` joins them before it drops the socket and recycles what is left. The reader
 * polls `ReceivePacket`, which also delivers error packets when `createRIP` makes them.
 * `Broadcast` bypasses the queue and sends on the caller's thread, so it can overtake datagrams
 * queued earlier.
 */
#include "net/connection/SNUdpProtocol.h"

#include "core/logging/ZLogger.h"
#include "net/connection/SNTcpProtocol.h"
#include "net/connection/SNTools.h"
#include "platform/device/Settings.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/Waiting.h"
#include "platform/object/Format.h"

namespace Vesk {

IpAddress SNUdpProtocol::MulticastGroup() {
    // An address set in code wins over the setting and is returned without the IPv4 check.
    if (multicastIP)
        return *multicastIP;
    const std::string setting = Settings::GetString("net.multicastGroup", "224.168.100.17");
    const std::optional<IpAddress> group = IpAddress::Parse(setting);
    if (!group || !group->IsV4())
        throw DataError(Format("The setting net.multicastGroup must be an IPv4 address, not '{0}'", setting));
    return *group;
}

SNUdpProtocol::SNUdpProtocol() = default;

SNUdpProtocol::~SNUdpProtocol() {
    Stop();
}

bool SNUdpProtocol::Start(int port) {
    Stop();
    _port = port;
    try {
        SNTcpProtocol::CheckPort(port);
        _socket = std::make_shared<UdpSocket>();
        // Copied for the life of this socket: a later change of `useMulticasting` takes effect at
        // the next `Start`, and `Broadcast` keeps to the group joined here.
        _multicast = useMulticasting;
        if (_multicast)
            _group = MulticastGroup();
        try {
            _socket->SetMulticastLoopback(true);
            if (_multicast)
                for (const IpAddress& local : SNTools::localAddresses())
                    _socket->JoinMulticastGroup(_group, local);
            else
                _socket->SetBroadcast(true);
        } catch (const SocketError&) {
            // A network without multicast or broadcast still sends to single addresses.
        }
        // A bind error goes to the outer handler and fails the start, unlike the options above.
        // With port 0 there is no receiver thread.
        if (port != 0) {
            _socket->Bind({defaultNetworkInterface.value_or(IpAddress::Any()), port});
            _receiver = std::jthread([this](std::stop_token stop) { Receive(stop); });
        }
    } catch (const std::exception& error) {
        ZLogger::Error("[SN] Udp.Start: {0}", error.what());
        // Also puts `_port` back to -1, so `isActive` is false after a failed start.
        Stop();
        return false;
    }
    _sender = std::jthread([this](std::stop_token stop) { SendQueued(stop); });
    return true;
}

void SNUdpProtocol::Stop() {
    _port = -1;
    if (_socket)
        _socket->Interrupt();
    _receiver.request_stop();
    _sender.request_stop();
    {
        // The stop request comes first and the lock surrounds the wake-up. Otherwise the sender
        // could check its condition, miss the notification and then sleep for good, and the join
        // below would hang.
        std::scoped_lock lock(_out.lock);
        _queued.notify_all();
    }
    if (_receiver.joinable())
        _receiver.join();
    if (_sender.joinable())
        _sender.join();
    // Both threads use the socket without a lock, so it may go only after the joins.
    _socket = nullptr;
    for (SNQueue<Datagram>* queue : {&_in, &_out}) {
        std::scoped_lock lock(queue->lock);
        SNBuffer::Recycle(*queue);
    }
}

bool SNUdpProtocol::ReceivePacket(Ref<SNBuffer>& buffer, std::optional<IpEndPoint>& source) {
    // Only a send-only socket has port 0. After `Stop` the port is -1, and the call simply finds
    // an empty queue.
    if (_port == 0) {
        Stop();
        throw Error("Give Start a listening port other than 0 before receiving");
    }
    std::scoped_lock lock(_in.lock);
    if (auto datagram = _in.Dequeue()) {
        buffer = std::move(datagram->buffer);
        source = datagram->ip;
        return true;
    }
    buffer = nullptr;
    source.reset();
    return false;
}

void SNUdpProtocol::Receive(std::stop_token stop) {
    // One byte more than a datagram may hold, so that a longer one shows itself rather than arrive cut as if whole.
    Bytes received(BUFFER_MAX_LEN + 1);
    while (!stop.stop_requested()) {
        try {
            const auto datagram = _socket->ReceiveFrom(received, TcpSocket::Forever);
            // Two bytes are the header alone, so 3 is the least that carries content. An empty
            // result goes back to the loop's stop check.
            if (!datagram || datagram->first < 3)
                continue;
            // 8192 bytes still pass; 8193 fill the extra byte of the buffer and are dropped.
            if (datagram->first > BUFFER_MAX_LEN) {
                ReportError(Format("A datagram from {0} holds more than {1} bytes, and was dropped",
                                   datagram->second.ToString(), BUFFER_MAX_LEN),
                            IpEndPoint{defaultNetworkInterface.value_or(IpAddress::Any()), _port.load()});
                continue;
            }
            const Ref<SNBuffer> buffer = SNBuffer::Create();
            buffer->BeginWriting(false);
            buffer->Write(ByteView(received).first(datagram->first));
            buffer->BeginReading(SNBuffer::PACKET_HEADSIZE_LEN);
            std::scoped_lock lock(_in.lock);
            _in.Enqueue({buffer, datagram->second});
        } catch (const std::exception& error) {
            // Unwinding has already released the lock on `_in`, which `ReportError` takes again.
            ReportError(error.what(), IpEndPoint{defaultNetworkInterface.value_or(IpAddress::Any()), _port.load()});
            // A socket that keeps failing must not spin.
            SleepFor(stop, 0.01);
        }
    }
}

void SNUdpProtocol::Send(const Ref<SNBuffer>& buffer, const IpEndPoint& endPoint) {
    try {
        SNTcpProtocol::CheckPort(endPoint.port);
    } catch (const ArgumentError& error) {
        ZLogger::Error("[SN] OnSend: {0}", error.what());
        return;
    }
    // Broadcasts leave before the socket check and the queue, so they take no extra hold on the
    // buffer.
    if (endPoint.address == IpAddress::Broadcast())
        return Broadcast(buffer, endPoint.port);
    if (!_socket) {
        ZLogger::Error("The socket is null. Did you forget to call UdpProtocol.Start()?");
        return;
    }
    // A buffer that went back to the pool is not sent: the sender's recycle after the send would take the hold of
    // whoever the pool hands it to next, and put it in the pool while they still write into it.
    if (!buffer->MarkAsUsed())
        return;
    buffer->BeginReading();
    std::scoped_lock lock(_out.lock);
    _out.Enqueue({buffer, endPoint});
    _queued.notify_all();
}

void SNUdpProtocol::SendQueued(std::stop_token stop) {
    for (;;) {
        Datagram next;
        {
            std::unique_lock lock(_out.lock);
            _queued.wait(lock, [&] { return stop.stop_requested() || !_out.IsEmpty(); });
            if (stop.stop_requested())
                return;
            // The entry is emptied but stays in the queue until its send is over. Only this thread
            // dequeues while it runs, so the later `Dequeue` removes this same entry, and `Stop`
            // joins first and never meets an emptied one. The lock is free during the send, so
            // `Send` can go on queueing.
            next = std::move(*_out.Peek());
        }
        // Each datagram leaves the queue and is let go once, whether it could be sent or not, and the next follows.
        try {
            _socket->SendTo(next.buffer->Unread(), *next.ip);
        } catch (const std::exception& error) {
            ZLogger::Error("[SN] OnSend: {0}", error.what());
        }
        {
            std::scoped_lock lock(_out.lock);
            _out.Dequeue();
        }
        next.buffer->Recycle();
    }
}

void SNUdpProtocol::SendEmptyPacket(const IpEndPoint& endPoint) {
    const Ref<SNBuffer> buffer = SNBuffer::Create();
    buffer->BeginWriting(false);
    Send(buffer, endPoint);
    // Gives up this method's own hold. If `Send` queued the buffer, the sender's hold keeps it
    // until it has left.
    buffer->Recycle();
}

void SNUdpProtocol::Broadcast(const Ref<SNBuffer>& buffer, int port) {
    if (!buffer || !_socket)
        return;
    const IpEndPoint target{_multicast ? _group : IpAddress::Broadcast(), port};
    try {
        SNTcpProtocol::CheckPort(port);
        _socket->SendTo(buffer->Unread(), target);
    } catch (const std::exception& error) {
        // The reader gets this error without a source, while errors from `Receive` carry the local
        // end point.
        ReportError(error.what(), std::nullopt);
    }
}

// Runs on the receiver thread or on the caller of `Broadcast`. Neither may hold the lock on `_in`
// here, because it is taken below.
void SNUdpProtocol::ReportError(const std::string& text, const std::optional<IpEndPoint>& endPoint) {
    ZLogger::Error("[SN] Error ex:{0}", text);
    if (createRIP)
        if (Ref<SNBuffer> packet = createRIP(text)) {
            std::scoped_lock lock(_in.lock);
            _in.Enqueue({packet, endPoint});
        }
}

} // namespace Vesk

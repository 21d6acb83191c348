#pragma once

#include "net/connection/SNPacketData.h"
#include "net/connection/SNTcpProtocol.h"

#include <mutex>

namespace Vesk {

/// The base of the socket clients, whose operations do nothing here.
class SCRIPT_CLASS("Brenn.Plugins.Net") SNBaseClient : public Object {
public:
    virtual void Connect(const std::string& address, int port) {}
    virtual void Send(ByteView body, uint8_t sectionId, uint8_t methodId) {}
    /// None, with both ids 0.
    virtual std::optional<Bytes> Receive(OUT uint8_t& sectionId, OUT uint8_t& methodId) {
        sectionId = methodId = 0;
        return std::nullopt;
    }
    virtual void Close() {}
    virtual void RetryConnect() {}
    virtual void Destroy() {}
};

/// What scripts talk to the game server through: one connection and one codec, on the main thread. The connection's
/// changes become a state that the script polls once a frame; the opening marker goes first on every connection, and
/// sending is allowed only while connected.
class SCRIPT_CLASS("Brenn.Plugins.Net") SNTCPClient final : public SNBaseClient {
public:
    /// What `CheckRecentState` gives: nothing new, the connection came up, it closed or the attempt failed.
    static constexpr int NOCHANGE_STATE = -1;
    static constexpr int CHANGE_CONNECT_STATE = 0;
    static constexpr int CHANGE_CLOSE_STATE = 1;

    static constexpr int GAME_CONNECT = 1;
    static constexpr int GAME_UNCONNECT = 0;

    /// The 2 bytes that open every connection: the setting "net.openingMarker".
    static uint16_t OpeningMarker();

    SNTCPClient();
    /// Stops the connection's threads, without calling back.
    ~SNTCPClient() override;

    /// This and `RetryConnect` throw DataError when the opening marker's setting does not fit in 2 bytes, and this
    /// throws ArgumentError for a port outside 0 to 65535; neither changes anything then.
    void Connect(const std::string& address, int port) override;
    /// Dropped, without a sequence number, unless connected. A body above 65531 bytes is an error.
    void Send(ByteView body, uint8_t sectionId, uint8_t methodId) override;
    /// The buffer must hold what goes on the wire; the connection takes over the caller's hold.
    void SendDirectData(const Ref<SNBuffer>& buffer);
    /// The oldest packet's body; none when nothing waits, and also when a packet does not decode. A refused scramble
    /// table throws DataError and leaves the packet waiting.
    std::optional<Bytes> Receive(OUT uint8_t& sectionId, OUT uint8_t& methodId) override;
    /// The latest change since the last call, after logging the connection's errors.
    int CheckRecentState();
    void Close() override;
    void RetryConnect() override;
    /// Ends the connection without calling back; until the next `Connect` there is no change to poll and sends are
    /// dropped.
    void Destroy() override;
    void SetNoDelay(bool on);
    /// Lets the buffer pool drop its idle buffers.
    void ClearSNBuff();

    NO_SCRIPT SNTcpProtocol& protocol() { return *_proto; }

private:
    void OnBeginConnectCB();
    void OnConnectedCB();
    void OnClosedCB();
    void SetLastedState(int state);
    void LogChange(std::string_view change);

    Ref<SNTcpProtocol> _proto = New<SNTcpProtocol>();
    SNPacketData _snPacketData;
    /// Guards the address, which the callbacks read on other threads, and the latest change.
    std::mutex _stateLock;
    std::string _ipAddr;
    int _port = 0;
    int _lastedState = NOCHANGE_STATE;
    std::atomic<int> _gameConnectState = GAME_UNCONNECT;
    /// Read by `Connect` and `RetryConnect`.
    std::atomic<uint16_t> _openingMarker = 0;
};

// Declared for scripts that name them; they do nothing.
class SCRIPT_CLASS("Brenn.Plugins.Net") SNBaseServer : public Object {};
class SCRIPT_CLASS("Brenn.Plugins.Net") SNClient : public Object {};
class SCRIPT_CLASS("Brenn.Plugins.Net") SNServer : public Object {};
class SCRIPT_CLASS("Brenn.Plugins.Net") SNTCPServer : public Object {};
class SCRIPT_CLASS("Brenn.Plugins.Net") SNUDPClient : public Object {};
class SCRIPT_CLASS("Brenn.Plugins.Net") SNUDPServer : public Object {};

} // namespace Vesk

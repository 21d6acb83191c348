#include "net/connection/SNTCPClient.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Settings.h"
#include "platform/io/Binary.h"

namespace Vesk {

uint16_t SNTCPClient::OpeningMarker() {
    const int64_t marker = Settings::GetInteger("net.openingMarker", 0x564B);
    if (marker < 0 || marker > 0xFFFF)
        throw DataError("The setting net.openingMarker must fit in 2 bytes");
    return static_cast<uint16_t>(marker);
}

SNTCPClient::SNTCPClient() {
    // The connection is this client's own and ends before it, so the callbacks need not hold the client.
    _proto->SetCallbacks([this] { OnBeginConnectCB(); }, [this] { OnConnectedCB(); }, [this] { OnClosedCB(); });
}

SNTCPClient::~SNTCPClient() {
    _proto->Destroy();
}

void SNTCPClient::Connect(const std::string& address, int port) {
    // Read here, where a bad setting reaches the caller: on the network thread it would leave a connection that is up
    // and never reported.
    const uint16_t marker = OpeningMarker();
    SNTcpProtocol::CheckPort(port);
    {
        std::scoped_lock lock(_stateLock);
        _ipAddr = address;
        _port = port;
    }
    _openingMarker = marker;
    _proto->Connect(address, port);
}

void SNTCPClient::Send(ByteView body, uint8_t sectionId, uint8_t methodId) {
    if (_gameConnectState == GAME_CONNECT)
        _proto->SendPacket(_snPacketData.GenC2SPacket(body, sectionId, methodId));
}

void SNTCPClient::SendDirectData(const Ref<SNBuffer>& buffer) {
    if (_gameConnectState == GAME_CONNECT && buffer)
        _proto->SendPacket(buffer);
}

std::optional<Bytes> SNTCPClient::Receive(uint8_t& sectionId, uint8_t& methodId) {
    sectionId = methodId = 0;
    // A refused scramble table throws here, while the packet still waits on the queue for a good one.
    SNPacketData::PassArr();
    Ref<SNBuffer> packet;
    if (!_proto->ReceivePacket(packet))
        return std::nullopt;
    std::optional<Bytes> body;
    if (packet->size() >= 1)
        body = _snPacketData.ProcessS2CPacket(*packet, sectionId, methodId);
    packet->Recycle();
    return body;
}

int SNTCPClient::CheckRecentState() {
    _proto->UpdateState();
    std::scoped_lock lock(_stateLock);
    return std::exchange(_lastedState, NOCHANGE_STATE);
}

void SNTCPClient::Close() {
    _proto->Disconnect();
}

void SNTCPClient::RetryConnect() {
    _openingMarker = OpeningMarker();
    _proto->RetryConnect();
}

void SNTCPClient::Destroy() {
    // No callback tells of the end, and none runs after it: the client itself forgets the connection, or a change
    // left unpolled would report it as up, and sends would take sequence numbers and pile up for nobody.
    _proto->Destroy();
    _gameConnectState = GAME_UNCONNECT;
    SetLastedState(NOCHANGE_STATE);
}

void SNTCPClient::SetNoDelay(bool on) {
    _proto->setNoDelay(on);
}

void SNTCPClient::ClearSNBuff() {
    SNBuffer::ReleaseUnusedMemory();
}

void SNTCPClient::SetLastedState(int state) {
    std::scoped_lock lock(_stateLock);
    _lastedState = state;
}

void SNTCPClient::LogChange(std::string_view change) {
    std::string address;
    int port;
    {
        std::scoped_lock lock(_stateLock);
        address = _ipAddr;
        port = _port;
    }
    ZLogger::Info("[SN]({0}) ---SNTcpProtocol {1}({2}:{3})---", _proto->instanceID(), change, address, port);
}

void SNTCPClient::OnBeginConnectCB() {
    LogChange("OnBeginConnect");
    _gameConnectState = GAME_UNCONNECT;
    SetLastedState(NOCHANGE_STATE);
}

void SNTCPClient::OnConnectedCB() {
    LogChange("OnConnected");
    const Ref<SNBuffer> marker = SNBuffer::Create();
    marker->BeginWriting(false);
    marker->WritePacketUInt16(_openingMarker);
    marker->EndWriting();
    _proto->SendPacket(marker);
    _gameConnectState = GAME_CONNECT;
    SetLastedState(CHANGE_CONNECT_STATE);
}

void SNTCPClient::OnClosedCB() {
    LogChange("OnClosed");
    _gameConnectState = GAME_UNCONNECT;
    SetLastedState(CHANGE_CLOSE_STATE);
}

} // namespace Vesk

#include "net/connection/SNTools.h"

#include "net/connection/SNUdpProtocol.h"
#include "platform/device/Settings.h"
#include "platform/net/Resolver.h"
#include "platform/net/UdpSocket.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

/// Sockets that join no group, for as long as it lives; a later test finds them joining it again.
struct UnicastOnly {
    UnicastOnly() { SNUdpProtocol::useMulticasting = false; }
    ~UnicastOnly() { SNUdpProtocol::useMulticasting = true; }
};

TEST(SNToolsTest, AddressesAndEndPointsResolve) {
    LogCapture log;
    Resolver::Replace([](const std::string& host) -> std::vector<IpAddress> {
        if (host == "game.test")
            return {IpAddress::Loopback(), *IpAddress::Parse("10.1.2.3")};
        throw ResolveError("unknown " + host);
    });
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(SNTools::randomPort(), 10000);
        EXPECT_LT(SNTools::randomPort(), 60000);
    }
    for (const char* invalid : {"169.254.1.1", "127.0.0.1", "0.0.0.0", "255.255.255.255", "::2"})
        EXPECT_FALSE(SNTools::IsValidAddress(*IpAddress::Parse(invalid))) << invalid;
    EXPECT_TRUE(SNTools::IsValidAddress(*IpAddress::Parse("192.168.1.20")));

    EXPECT_EQ(SNTools::ResolveAddress("localhost"), IpAddress::Loopback());
    EXPECT_EQ(SNTools::ResolveAddress(" 10.0.0.1:5000 "), IpAddress::Parse("10.0.0.1"));
    EXPECT_EQ(SNTools::ResolveAddress(""), std::nullopt);
    EXPECT_EQ(SNTools::ResolveAddress("game.test"), IpAddress::Parse("10.1.2.3"));
    EXPECT_EQ(SNTools::ResolveEndPoint("game.test:81"), (IpEndPoint{*IpAddress::Parse("10.1.2.3"), 81}));
    EXPECT_EQ(SNTools::ResolveEndPoint("game.test", 82), (IpEndPoint{*IpAddress::Parse("10.1.2.3"), 82}));
    EXPECT_EQ(SNTools::ResolveEndPoint("nowhere.test", 82), std::nullopt);
    EXPECT_EQ(SNTools::SimResolveEndPoint("nowhere.test", 82), std::nullopt);
    EXPECT_EQ(SNTools::GetSubnet(IpAddress::Parse("192.168.1.20")), "192.168.1");
    EXPECT_EQ(SNTools::GetSubnet(std::nullopt), std::nullopt);
    EXPECT_GE(SNTools::localAddresses().Count(), 1);
    Resolver::Replace(nullptr);
}

TEST(SNToolsThreadTest, ACallbackOfTheResolvingThreadThatRaisesIsLoggedAndTheNextIsStillCalled) {
    const LogCapture log;
    SNTools::isExternalIPReliable = false;
    std::atomic<int> heard = 0;
    SNTools::ResolveIPs([](auto, auto) { throw Error("a broken caller"); });
    SNTools::ResolveIPs([&](auto, auto) { ++heard; });
    RunUntil([&] { return heard == 1 && log.Count("ResolveIPs callback error(a broken caller)") == 1; });

    // A setting that is not a list of texts fails the look-up of the external address, which still answers.
    Settings::Set("net.ipEchoServices", Json::Parse("[7]"));
    SNTools::ResolveIPs([&](auto, auto) { ++heard; });
    RunUntil([&] { return heard == 2; });
    Settings::Set("net.ipEchoServices", Json());
    EXPECT_EQ(log.Count("[SN] ResolveIPs error"), 1);
}

TEST(SNToolsTest, TheMulticastGroupIsASetting) {
    LogCapture log;
    EXPECT_EQ(SNUdpProtocol::MulticastGroup(), IpAddress::V4(224, 168, 100, 17));
    Settings::Set("net.multicastGroup", std::string("239.1.2.3"));
    EXPECT_EQ(SNUdpProtocol::MulticastGroup(), IpAddress::V4(239, 1, 2, 3));
    SNUdpProtocol::multicastIP = IpAddress::V4(239, 9, 9, 9);
    EXPECT_EQ(SNUdpProtocol::MulticastGroup(), IpAddress::V4(239, 9, 9, 9));

    SNUdpProtocol::multicastIP.reset();
    Settings::Set("net.multicastGroup", std::string("not a group"));
    SNUdpProtocol socket;
    EXPECT_FALSE(socket.Start(0));
    EXPECT_FALSE(socket.isActive());
    EXPECT_EQ(log.Count("[SN] Udp.Start: The setting net.multicastGroup must be an IPv4 address"), 1);
    Settings::Set("net.multicastGroup", Json());
}

TEST(SNToolsTest, DatagramsSkipTheirHeaderAndLeaveInOrder) {
    const UnicastOnly unicast;
    SNUdpProtocol listener;
    ASSERT_TRUE(listener.Start(0));
    Ref<SNBuffer> buffer;
    std::optional<IpEndPoint> source;
    EXPECT_THROW(listener.ReceivePacket(buffer, source), Error);

    // A port that is free: bind one, read it, and let it go.
    int port;
    {
        UdpSocket probe;
        probe.Bind({IpAddress::Loopback(), 0});
        port = probe.localPort();
    }
    ASSERT_TRUE(listener.Start(port));
    SNUdpProtocol sender;
    ASSERT_TRUE(sender.Start());
    const IpEndPoint target{IpAddress::Loopback(), port};
    for (const Bytes& datagram : {Bytes{0, 0}, Bytes{0, 1, 7}, Bytes{0, 2, 8, 9}}) {
        const Ref<SNBuffer> packet = SNBuffer::Create();
        packet->BeginWriting(false);
        packet->Write(datagram);
        sender.Send(packet, target);
        packet->Recycle();
    }
    sender.SendEmptyPacket(target);
    std::vector<Bytes> received;
    std::vector<IpAddress> senders;
    RunUntil([&] {
        while (listener.ReceivePacket(buffer, source)) {
            received.push_back(buffer->ReadBytes(buffer->size()));
            senders.push_back(source.value().address);
            buffer->Recycle();
        }
        return received.size() == 2;
    });
    EXPECT_THAT(received, testing::ElementsAre(Bytes{7}, (Bytes{8, 9})));
    EXPECT_THAT(senders, testing::Each(IpAddress::Loopback()));
    sender.Stop();
    listener.Stop();
    EXPECT_FALSE(listener.isActive());
}

TEST(SNToolsTest, ADatagramPortBeyondSixteenBitsIsRefusedRatherThanCut) {
    LogCapture log;
    const UnicastOnly unicast;
    int port;
    {
        UdpSocket probe;
        probe.Bind({IpAddress::Loopback(), 0});
        port = probe.localPort();
    }
    SNUdpProtocol listener;
    for (const int bad : {port + 65536, 65536, -2}) {
        EXPECT_FALSE(listener.Start(bad)) << bad;
        EXPECT_FALSE(listener.isActive());
    }
    EXPECT_EQ(log.Count("[SN] Udp.Start: A port runs from 0 to 65535"), 3);

    ASSERT_TRUE(listener.Start(port));
    SNUdpProtocol sender;
    ASSERT_TRUE(sender.Start());
    // Sent in order, so a datagram cut to the listener's port would arrive first.
    for (const auto& [to, body] : {std::pair(port + 65536, Bytes{0, 1, 1}), std::pair(port, Bytes{0, 1, 2})}) {
        const Ref<SNBuffer> packet = SNBuffer::Create();
        packet->BeginWriting(false);
        packet->Write(body);
        sender.Send(packet, {IpAddress::Loopback(), to});
        packet->Recycle();
    }
    Ref<SNBuffer> buffer;
    std::optional<IpEndPoint> source;
    RunUntil([&] { return listener.ReceivePacket(buffer, source); });
    EXPECT_EQ(buffer->ReadBytes(buffer->size()), Bytes{2});
    buffer->Recycle();
    EXPECT_EQ(log.Count("[SN] OnSend: A port runs from 0 to 65535, not"), 1);
    sender.Stop();
    listener.Stop();
}

// A buffer that its holder had let go of was still sent: the sender's recycle after the send then took the hold of the
// pool's next user of that buffer, and put it back in the pool while that user still wrote into it.
TEST(SNToolsTest, ABufferBackInThePoolIsNotSent) {
    LogCapture log;
    const UnicastOnly unicast;
    UdpSocket peer;
    peer.Bind({IpAddress::Loopback(), 0});
    SNUdpProtocol sender;
    ASSERT_TRUE(sender.Start());
    const IpEndPoint target{IpAddress::Loopback(), peer.localPort()};
    const Ref<SNBuffer> live = SNBuffer::Create();
    const Ref<SNBuffer> released = SNBuffer::Create();
    released->BeginWriting(false);
    released->Write(Bytes{0, 1, 1});
    ASSERT_TRUE(released->Recycle());
    sender.Send(released, target);
    live->BeginWriting(false);
    live->Write(Bytes{0, 1, 2});
    sender.Send(live, target);
    live->Recycle();
    // Datagrams leave in order: the first to arrive would be the released buffer's.
    Bytes received(16);
    const auto datagram = peer.ReceiveFrom(received, 10);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + static_cast<ptrdiff_t>(datagram->first)), (Bytes{0, 1, 2}));
    EXPECT_EQ(log.Count("held again after it went back to the pool"), 1);
    EXPECT_EQ(log.Count("recycled more often than it was held"), 0);
    sender.Stop();
}

} // namespace

TEST(SNToolsTest, ADatagramLongerThanTheReceiveArrayIsReportedRatherThanCut) {
    LogCapture log;
    const UnicastOnly unicast;
    SNUdpProtocol listener;
    int port;
    {
        UdpSocket probe;
        probe.Bind({IpAddress::Loopback(), 0});
        port = probe.localPort();
    }
    ASSERT_TRUE(listener.Start(port));
    UdpSocket sender;
    // Sizes on the wire, each followed by the size of the packet it gives, or none.
    const std::pair<size_t, std::optional<int>> cases[] = {
        {SNUdpProtocol::BUFFER_MAX_LEN, SNUdpProtocol::BUFFER_MAX_LEN - 2},
        {SNUdpProtocol::BUFFER_MAX_LEN + 1, std::nullopt},
        {65507, std::nullopt},
        {3, 1},
    };
    std::vector<int> expected;
    for (const auto& [size, packet] : cases) {
        sender.SendTo(Bytes(size, 1), {IpAddress::Loopback(), port});
        if (packet)
            expected.push_back(*packet);
    }
    std::vector<int> received;
    Ref<SNBuffer> buffer;
    std::optional<IpEndPoint> source;
    RunUntil([&] {
        while (listener.ReceivePacket(buffer, source)) {
            received.push_back(buffer->size());
            buffer->Recycle();
        }
        // The last datagram comes after the others on loopback.
        return !received.empty() && received.back() == 1;
    });
    EXPECT_EQ(received, expected);
    EXPECT_GE(log.Count("holds more than 8192 bytes, and was dropped"), 1);
    listener.Stop();
}

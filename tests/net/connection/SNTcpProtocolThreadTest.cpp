#include "core/logging/ZLogger.h"
#include "net/connection/RefusedScrambleTable.h"
#include "net/connection/SNTCPClient.h"
#include "platform/device/Settings.h"
#include "platform/net/Resolver.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

int CountEntries(const char* folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::set<std::string> ThreadIds() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

/// A listening socket on loopback whose peers the test drives by hand.
class Listener {
public:
    /// A buffer size above 0 makes the stream's buffers at this end small, so that little is needed to fill them.
    explicit Listener(int backlog = 8, int bufferSize = 0) {
        _descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bufferSize > 0) {
            setsockopt(_descriptor, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
            setsockopt(_descriptor, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_descriptor, backlog);
        socklen_t length = sizeof address;
        getsockname(_descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() {
        for (const int peer : _peers)
            close(peer);
        close(_descriptor);
    }

    int Accept() { return _peers.emplace_back(accept(_descriptor, nullptr, nullptr)); }
    void Write(ByteView bytes) { EXPECT_EQ(send(_peers.back(), bytes.data(), bytes.size(), 0), std::ssize(bytes)); }
    /// Waits for room as long as it takes; false once the stream has ended.
    bool WriteAll(ByteView bytes) {
        while (!bytes.empty()) {
            const ssize_t count = send(_peers.back(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            bytes = bytes.subspan(static_cast<size_t>(count));
        }
        return true;
    }
    Bytes Read(size_t size) {
        Bytes bytes(size);
        size_t at = 0;
        while (at < size) {
            const ssize_t count = recv(_peers.back(), bytes.data() + at, size - at, 0);
            if (count <= 0)
                break;
            at += static_cast<size_t>(count);
        }
        bytes.resize(at);
        return bytes;
    }
    /// Ends the last peer, with a reset when asked.
    void Drop(bool reset) {
        if (reset) {
            const linger abrupt{1, 0};
            setsockopt(_peers.back(), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        }
        close(_peers.back());
        _peers.pop_back();
    }

    int port = 0;

private:
    int _descriptor;
    std::vector<int> _peers;
};

class SNTcpProtocolThreadTest : public testing::Test {
protected:
    SNTcpProtocolThreadTest() {
        // Make sure the log, the pools and a sanitizer have their threads and files before they are counted.
        std::thread([] {}).join();
        SNBuffer::Create()->Recycle();
        ZLogger::Info("[SN] counting");
        descriptors = CountEntries("/proc/self/fd");
        threads = ThreadIds();
    }
    ~SNTcpProtocolThreadTest() override { Resolver::Replace(nullptr); }

    /// The clock stands still unless asked otherwise, so that the connect's time-out cannot overtake a peer that a
    /// loaded machine is slow to answer.
    int WaitForState(const Ref<SNTCPClient>& client, float secondsPerFrame = 0) {
        int state = SNTCPClient::NOCHANGE_STATE;
        RunUntil([&] { return (state = client->CheckRecentState()) != SNTCPClient::NOCHANGE_STATE; }, secondsPerFrame);
        return state;
    }

    /// A client that the listener has accepted, once it has heard that it is connected.
    Ref<SNTCPClient> Connected(Listener& server) {
        const auto client = New<SNTCPClient>();
        client->Connect("127.0.0.1", server.port);
        server.Accept();
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CONNECT_STATE);
        return client;
    }

    /// Until exactly this many threads run that were not there at the start. A thread that has been joined can still
    /// be listed for a moment, so one from before the start (the one made above, or an earlier test's) may be seen
    /// then and gone later: the threads are told apart by their ids, not counted, or the count would never come back.
    void WaitForThreads(int count) {
        RunUntil([&] {
            return std::ranges::count_if(ThreadIds(), [&](const std::string& id) { return !threads.contains(id); }) ==
                   count;
        });
    }

    void ExpectNothingLeft() {
        WaitForThreads(0);
        EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
    }

    LogCapture log;
    int descriptors = 0;
    std::set<std::string> threads;
};

TEST_F(SNTcpProtocolThreadTest, AThreadFromBeforeTheStartMayEndButOneLeftRunningIsSeen) {
    std::mutex lock;
    std::condition_variable changed;
    bool isReleased = false;
    const auto held = [&] {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return isReleased; });
    };
    const auto release = [&](std::thread& thread) {
        {
            std::scoped_lock hold(lock);
            isReleased = true;
        }
        changed.notify_all();
        thread.join();
        isReleased = false;
    };
    // As an earlier test's thread that is still ending when the threads are counted.
    std::thread earlier(held);
    threads = ThreadIds();
    release(earlier);
    WaitForThreads(0);

    std::thread left(held);
    WaitForThreads(1);
    release(left);
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, AnOrderlyCloseAndAResetEachEndTheConnectionAtThePoll) {
    for (const bool reset : {false, true}) {
        Listener server;
        const auto client = New<SNTCPClient>();
        EXPECT_EQ(client->protocol().address(), "0.0.0.0:0");
        client->Connect("127.0.0.1", server.port);
        server.Accept();
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CONNECT_STATE);
        EXPECT_EQ(client->CheckRecentState(), SNTCPClient::NOCHANGE_STATE);
        EXPECT_EQ(client->protocol().address(), Format("127.0.0.1:{0}", server.port));
        const uint16_t marker = SNTCPClient::OpeningMarker();
        EXPECT_EQ(server.Read(2), (Bytes{static_cast<uint8_t>(marker >> 8), static_cast<uint8_t>(marker)}));
        client->Send(Bytes{1, 2, 3}, 4, 5);
        EXPECT_EQ(server.Read(9).size(), 9);

        server.Drop(reset);
        EXPECT_TRUE(client->protocol().isConnected()) << "it closes only when polled";
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CLOSE_STATE);
        EXPECT_FALSE(client->protocol().isConnected());
    }
    EXPECT_EQ(log.Count("Receive 0, Close"), 1);
    EXPECT_EQ(log.Count("Receiving failed"), 1);
    // Each Connect closes first.
    const std::vector<std::string> lines = log.lines();
    const auto closed =
        std::ranges::find_if(lines, [](const std::string& line) { return line.find("OnClosed") != line.npos; });
    const auto began =
        std::ranges::find_if(lines, [](const std::string& line) { return line.find("OnBeginConnect") != line.npos; });
    EXPECT_LT(closed, began);
    ExpectNothingLeft();
}

// A connection lost and connected again before the next poll dropped what its thread had found, so the log showed a
// reconnect with no reason; a close that the client asked for is no loss and adds no line.
TEST_F(SNTcpProtocolThreadTest, ALossThatNoPollSawIsLoggedOnceAtTheNextConnect) {
    {
        Listener server;
        const auto client = Connected(server);
        ASSERT_EQ(server.Read(2).size(), 2) << "the marker, read so that the end is orderly";
        server.Drop(false);
        WaitForThreads(0);
        client->RetryConnect();
        server.Accept();
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CONNECT_STATE);
        EXPECT_EQ(log.Count("Receive 0, Close"), 1);

        client->Close();
        client->RetryConnect();
        server.Accept();
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CONNECT_STATE);
        client->Destroy();
        EXPECT_EQ(log.Count("Receive 0, Close"), 1);
        EXPECT_EQ(log.Count("Receiving failed"), 0);
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, APeerThatNeverReadsCannotHoldUpClosing) {
    {
        Listener server;
        const auto client = Connected(server);
        const Bytes body(SNPacketData::MaxBodySize, 7);
        for (int i = 0; i < 200; ++i)
            client->Send(body, 1, 1);
        RunUntil([&] { return client->protocol().isSocketConnected(); });
        client->Close();
        EXPECT_EQ(client->CheckRecentState(), SNTCPClient::CHANGE_CLOSE_STATE);
        client->Destroy();
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, AConnectThatIsNeverAnsweredTimesOut) {
    {
        // A full queue of connections waiting to be accepted makes the system drop further attempts unanswered.
        Listener server(0);
        const auto filler = New<SNTCPClient>();
        filler->Connect("127.0.0.1", server.port);
        EXPECT_EQ(WaitForState(filler), SNTCPClient::CHANGE_CONNECT_STATE);

        SNTcpProtocol protocol;
        std::atomic<int> closes = 0;
        protocol.SetCallbacks({}, {}, [&] { ++closes; });
        protocol.Connect("127.0.0.1", server.port);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(protocol.isTryingToConnect());
        RunUntil([&] { return closes == 3; }, 0.1f);
        EXPECT_EQ(protocol.stage(), SNTcpProtocol::Stage::NotConnected);
        EXPECT_EQ(log.Count("Connecting timeout, CancelConnect"), 1);
        filler->Destroy();
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, ACallbackThatRaisesOnTheNetworkThreadIsLoggedAndABadMarkerIsRefusedAtConnect) {
    {
        Listener server;
        SNTcpProtocol protocol;
        std::atomic<int> connects = 0;
        protocol.SetCallbacks({}, [&] { ++connects, throw Error("a broken receiver"); }, {});
        protocol.Connect("127.0.0.1", server.port);
        server.Accept();
        RunUntil([&] { return log.Count("callback error(a broken receiver)") == 1; });
        EXPECT_EQ(connects, 1);

        Settings::Set("net.openingMarker", Json(0x10000));
        const auto client = New<SNTCPClient>();
        EXPECT_THROW(client->Connect("127.0.0.1", server.port), DataError);
        EXPECT_THROW(client->RetryConnect(), DataError);
        Settings::Set("net.openingMarker", Json());
        protocol.Destroy();
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, ABadPortChangesNothingAndADestroyedClientConnectsAgain) {
    {
        Listener server;
        const auto client = Connected(server);
        const int lines = static_cast<int>(log.lines().size());
        // The socket would take the low 16 bits of these, and the first of them is the listener's own port.
        for (const int port : {server.port + 65536, 65536, -1, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(port);
            EXPECT_THROW(client->Connect("127.0.0.1", port), ArgumentError);
            EXPECT_THROW(client->protocol().Connect(IpEndPoint{IpAddress::Loopback(), port}), ArgumentError);
        }
        EXPECT_EQ(log.lines().size(), lines) << "no close, no attempt";
        EXPECT_TRUE(client->protocol().isConnected());
        EXPECT_EQ(client->CheckRecentState(), SNTCPClient::NOCHANGE_STATE);

        // A destroy is silent, but the next connect is heard as any other.
        client->Destroy();
        client->Connect("127.0.0.1", server.port);
        server.Accept();
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CONNECT_STATE);
        EXPECT_EQ(server.Read(2).size(), 2) << "the marker opened it";
        client->Destroy();
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, ADestroyedClientReportsNoConnectionAndSendsNothingUntilItConnectsAgain) {
    {
        Listener server;
        const auto client = New<SNTCPClient>();
        client->Connect("127.0.0.1", server.port);
        server.Accept();
        RunUntil([&] { return client->protocol().isConnected(); }, 0);
        ASSERT_EQ(server.Read(2).size(), 2) << "the marker";
        // The script destroys the client before it has polled the connect.
        client->Destroy();
        EXPECT_EQ(client->CheckRecentState(), SNTCPClient::NOCHANGE_STATE) << "no connection to report";
        const int idle = SNBuffer::recycleQueue();
        client->Send(AsBytes(std::string_view("lost")), 1, 1);
        EXPECT_EQ(SNBuffer::recycleQueue(), idle) << "a send into no connection takes no buffer";

        client->Connect("127.0.0.1", server.port);
        server.Accept();
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CONNECT_STATE);
        client->Send(AsBytes(std::string_view("kept")), 1, 1);
        const Bytes wire = server.Read(2 + 2 + 4 + 4);
        ASSERT_EQ(wire.size(), 12);
        EXPECT_EQ(wire[4] * 256 + wire[5], 100) << "the dropped send took no sequence number";
        client->Destroy();
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, ADirectBufferPutsOnlyItsDataOnTheWire) {
    {
        Listener server;
        const auto client = Connected(server);
        EXPECT_EQ(server.Read(2).size(), 2) << "the marker";
        // Each buffer has held 300 bytes before, which stay in its storage behind what it holds now.
        const std::function<void(SNBuffer&)> cases[] = {
            [](SNBuffer& buffer) {
                buffer.BeginWriting(false);
                buffer.Write(AsBytes(std::string_view("xyz")));
            },
            [](SNBuffer& buffer) { buffer.setPosition(250); },
            [](SNBuffer& buffer) { buffer.setPosition(1); },
        };
        for (const auto& make : cases) {
            const Ref<SNBuffer> buffer = SNBuffer::Create();
            buffer->BeginWriting(false);
            buffer->Write(Bytes(300, 'b'));
            buffer->EndWriting();
            buffer->BeginWriting(false);
            buffer->Write(AsBytes(std::string_view("xyz")));
            buffer->EndWriting();
            make(*buffer);
            client->SendDirectData(buffer);
        }
        // What was still being written goes whole, one positioned past its data sends nothing, and the last the
        // rest after its position.
        EXPECT_EQ(server.Read(5), (Bytes{'x', 'y', 'z', 'y', 'z'}));
        EXPECT_EQ(client->CheckRecentState(), SNTCPClient::NOCHANGE_STATE);
        client->Destroy();
    }
    ExpectNothingLeft();
}

// A buffer that its holder had let go of was still sent: the recycle after the send then took the hold of the pool's
// next user of that buffer, and put it back in the pool while that user still wrote into it.
TEST_F(SNTcpProtocolThreadTest, ADirectBufferBackInThePoolIsNotSent) {
    {
        Listener server;
        const auto client = Connected(server);
        EXPECT_EQ(server.Read(2).size(), 2) << "the marker";
        const Ref<SNBuffer> released = SNBuffer::Create();
        released->BeginWriting(false);
        released->Write(AsBytes(std::string_view("old")));
        released->EndWriting();
        ASSERT_TRUE(released->Recycle());
        client->SendDirectData(released);
        const Ref<SNBuffer> live = SNBuffer::Create();
        live->BeginWriting(false);
        live->Write(AsBytes(std::string_view("new")));
        live->EndWriting();
        client->SendDirectData(live);
        // The stream keeps the order: the first bytes to arrive would be the released buffer's.
        EXPECT_EQ(server.Read(3), (Bytes{'n', 'e', 'w'}));
        EXPECT_EQ(log.Count("held again after it went back to the pool"), 1);
        EXPECT_EQ(log.Count("recycled more often than it was held"), 0);
        client->Destroy();
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, APeerThatSendsFasterThanTheGameReadsWaitsAndLosesNothing) {
    {
        Listener server;
        const auto client = Connected(server);
        EXPECT_EQ(server.Read(2).size(), 2) << "the marker";
        // More than the stream's buffers at both ends hold, so that the peer must wait for the reader.
        constexpr int frames = 16 * 1024, size = 1000;
        std::thread peer([&] {
            Bytes frame(size + 2, 0);
            frame[0] = size >> 8;
            frame[1] = size & 0xFF;
            for (int i = 0; i < frames; ++i) {
                std::memcpy(frame.data() + 2, &i, sizeof i);
                server.Write(frame);
            }
        });
        SNTcpProtocol& protocol = client->protocol();
        const auto waitFor = [](auto done, int milliseconds) {
            for (int i = 0; i < milliseconds && !done(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        // Nothing is read for a while: the packets that wait stop at the limit, give or take one read's worth.
        constexpr int most = SNTcpProtocol::MOST_WAITING_PACKETS, oneRead = SNTcpProtocol::BUFFER_MAX_LEN / size + 1;
        waitFor([&] { return protocol.receivedCount() >= most; }, 20000);
        waitFor([&] { return protocol.receivedCount() > most + oneRead; }, 300);
        EXPECT_GE(protocol.receivedCount(), most);
        EXPECT_LE(protocol.receivedCount(), most + oneRead);
        // Then every packet comes, in order.
        int next = 0;
        waitFor(
            [&] {
                for (Ref<SNBuffer> packet; protocol.ReceivePacket(packet); ++next) {
                    int index = -1;
                    std::memcpy(&index, packet->Unread().data(), sizeof index);
                    EXPECT_EQ(index, next);
                    packet->Recycle();
                }
                return next == frames;
            },
            60000);
        EXPECT_EQ(next, frames);
        peer.join();
        client->Destroy();
    }
    ExpectNothingLeft();
}

// A peer that answers each request before it reads the next, as the development server does: while the client sent
// its backlog without reading, the answers filled its receiving end, the peer stopped reading to wait for room, and
// both waited for good.
TEST_F(SNTcpProtocolThreadTest, APeerThatAnswersEachRequestBeforeReadingTheNextIsReadWhileTheClientSends) {
    {
        Listener server(8, 4096);
        const auto client = Connected(server);
        EXPECT_EQ(server.Read(2).size(), 2) << "the marker";
        // Far more, both ways, than the stream's buffers hold.
        constexpr int requests = 2000, answerSize = 60000;
        std::atomic<int> answered = 0;
        std::thread peer([&] {
            Bytes answer(answerSize + 2, 0);
            answer[0] = answerSize >> 8;
            answer[1] = answerSize & 0xFF;
            while (answered < requests) {
                const Bytes head = server.Read(2);
                if (head.size() < 2 || server.Read(size_t{head[0]} << 8 | head[1]).empty() || !server.WriteAll(answer))
                    return;
                ++answered;
            }
        });
        const Bytes body(8000, 7);
        for (int i = 0; i < requests; ++i)
            client->Send(body, 1, 1);
        int received = 0;
        const auto start = std::chrono::steady_clock::now();
        while (received < requests && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            Ref<SNBuffer> packet;
            if (client->protocol().ReceivePacket(packet)) {
                EXPECT_EQ(packet->size(), answerSize);
                packet->Recycle();
                ++received;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_EQ(received, requests) << answered << " answered";
        // Closing with answers unread resets the stream, which ends a peer that still waits.
        client->Destroy();
        peer.join();
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, APacketMeetsARefusedTableAndWaitsForAGoodOne) {
    {
        Listener server;
        const auto client = Connected(server);
        // A frame of 3 bytes: section 1, method 2, not compressed, and no data.
        server.Write(Bytes{0, 3, 1, 2, 0});
        RunUntil([&] { return client->protocol().receivedCount() == 1; });

        RefusedScrambleTable table;
        uint8_t section = 9, method = 9;
        EXPECT_THROW(client->Receive(section, method), DataError);

        table.Restore();
        EXPECT_EQ(client->Receive(section, method), Bytes{}) << "the packet was kept";
        EXPECT_EQ(section, 1);
        EXPECT_EQ(method, 2);
        EXPECT_EQ(client->Receive(section, method), std::nullopt);
        client->Destroy();
    }
    ExpectNothingLeft();
}

/// A resolver whose answers the test lets through by name. A look-up's thread may come to the gate long after it was
/// opened, so an opening is for one name only: otherwise a later look-up could take it and answer early. The look-ups'
/// threads outlive the test's frames, so what they share lives on the heap.
class GatedResolver {
public:
    GatedResolver() {
        Resolver::Replace([gate = _gate](const std::string& host) {
            std::unique_lock lock(gate->lock);
            ++gate->asked;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open.contains(host); });
            gate->open.erase(host);
            return std::vector<IpAddress>{IpAddress::Loopback(),
                                          *IpAddress::Parse(host == "game.test" ? "::1" : "127.0.0.1")};
        });
    }
    void Open(const std::string& host) {
        std::scoped_lock lock(_gate->lock);
        _gate->open.insert(host);
        _gate->changed.notify_all();
    }
    void WaitAsked(int count) {
        std::unique_lock lock(_gate->lock);
        _gate->changed.wait(lock, [&] { return _gate->asked >= count; });
    }

private:
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        int asked = 0;
        std::set<std::string> open;
    };
    std::shared_ptr<Gate> _gate = std::make_shared<Gate>();
};

TEST_F(SNTcpProtocolThreadTest, ALaterConnectOrADestroyMakesEarlierLookUpsStale) {
    GatedResolver resolver;
    {
        Listener server;
        const auto client = New<SNTCPClient>();
        client->Connect("first.test", server.port);
        client->Connect("127.0.0.1", server.port);
        server.Accept();
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CONNECT_STATE);
        // The look-up's thread ends once its answer has been handled; the connection's own thread stays.
        resolver.Open("first.test");
        WaitForThreads(1);
        EXPECT_EQ(client->CheckRecentState(), SNTCPClient::NOCHANGE_STATE) << "the stale answer was ignored";
        EXPECT_TRUE(client->protocol().isConnected());

        // Every answer of this name is loopback only, which does not count.
        client->Connect("loopback.test", server.port);
        resolver.Open("loopback.test");
        EXPECT_EQ(WaitForState(client), SNTCPClient::CHANGE_CLOSE_STATE);
        EXPECT_EQ(log.Count("Unable to resolve the specified address"), 1);

        client->Connect("game.test", server.port);
        resolver.WaitAsked(3);
        client->Destroy();
        resolver.Open("game.test");
        WaitForThreads(0);
        EXPECT_EQ(client->CheckRecentState(), SNTCPClient::NOCHANGE_STATE);
        EXPECT_EQ(client->protocol().stage(), SNTcpProtocol::Stage::NotConnected);
    }
    ExpectNothingLeft();
}

TEST_F(SNTcpProtocolThreadTest, ACallbackThatConnectsClosesOrDestroysDuringAConnectHasTheLastWord) {
    struct Case {
        const char* name;
        /// What the callbacks of the first close and of the first start do.
        std::function<void(SNTcpProtocol&, int port)> onFirstClose, onFirstBegin;
        int begins, closes;
        bool connects;
    };
    const auto connect = [](SNTcpProtocol& protocol, int port) { protocol.Connect("127.0.0.1", port); };
    const Case cases[] = {
        {"a close that connects", connect, {}, 1, 2, true},
        {"a start that connects", {}, connect, 2, 2, true},
        {"a start that connects to an end point",
         {},
         [](SNTcpProtocol& protocol, int port) {
             protocol.Connect(IpEndPoint{IpAddress::Loopback(), port});
         },
         2,
         2,
         true},
        {"a start that closes", {}, [](SNTcpProtocol& protocol, int) { protocol.Close(false); }, 1, 2, false},
        {"a start that destroys", {}, [](SNTcpProtocol& protocol, int) { protocol.Destroy(); }, 1, 1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        {
            Listener server;
            SNTcpProtocol protocol;
            std::atomic<int> begins = 0, connects = 0, closes = 0;
            protocol.SetCallbacks(
                [&] {
                    if (++begins == 1 && test.onFirstBegin)
                        test.onFirstBegin(protocol, server.port);
                },
                [&] { ++connects; },
                [&] {
                    if (++closes == 1 && test.onFirstClose)
                        test.onFirstClose(protocol, server.port);
                });
            protocol.Connect("127.0.0.1", server.port);
            EXPECT_EQ(begins, test.begins);
            EXPECT_EQ(closes, test.closes);
            if (test.connects) {
                server.Accept();
                RunUntil([&] { return connects > 0; }, 0);
                EXPECT_TRUE(protocol.isConnected());
            } else {
                EXPECT_EQ(protocol.stage(), SNTcpProtocol::Stage::NotConnected) << "no attempt began after the call";
            }
            protocol.Destroy();
            EXPECT_EQ(connects, test.connects ? 1 : 0);
        }
        ExpectNothingLeft();
    }
}

} // namespace

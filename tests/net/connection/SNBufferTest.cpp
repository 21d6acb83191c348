/*
 * These tests follow a packet between the byte stream and its decoded body: SNFrameSplitter cuts
 * the stream into frames, pooled SNBuffers hold them, and SNPacketData numbers and scrambles
 * client packets and undoes the scrambling of server ones. A frame is a two-byte length, high byte
 * first, and then that many bytes. The buffer pool and the scramble table are static and shared,
 * so tests that count idle buffers either empty the pool first or compare with an earlier count.
 * SNList, a growing array, is tested here as well.
 */
#include "net/connection/RefusedScrambleTable.h"
#include "net/connection/SNFrameSplitter.h"
#include "net/connection/SNPacketData.h"
#include "platform/device/Settings.h"
#include "platform/io/Binary.h"
#include "platform/io/Zlib.h"
#include "support/Allocations.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <functional>
#include <random>

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

// The length counts the payload without its own two bytes: 300 bytes give the prefix 1, 44. A
// payload may have at most 65535 bytes, as higher bits of its size would be cut off.
Bytes Frame(ByteView payload) {
    Bytes frame{static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Values go up by 13 and wrap at 256: seed 7 gives 7, 20, 33. As 13 is odd, a value comes back
// only after 256 bytes, so lost or shifted bytes show in a compare.
Bytes Payload(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

// Empties the queue and returns each packet's bytes in order. The splitter hands out packets
// positioned at their payload, so reading size() bytes takes all of it. Each buffer then goes back
// to the pool.
std::vector<Bytes> Drain(SNQueue<Ref<SNBuffer>>& queue) {
    std::vector<Bytes> packets;
    while (auto packet = queue.Dequeue()) {
        packets.push_back((*packet)->ReadBytes((*packet)->size()));
        (*packet)->Recycle();
    }
    return packets;
}

TEST(SNBufferTest, FramesAPacketAndReadsItBack) {
    const Ref<SNBuffer> buffer = SNBuffer::Create();
    buffer->BeginPacket();
    buffer->Write(Bytes{1, 0xAB, 3, 4, 5});
    // Two bytes of length and five of payload.
    EXPECT_EQ(buffer->EndPacket(), 7);
    EXPECT_EQ(buffer->PeekPacketSize(0), 5);
    // Only one byte lies at offset 6, too few for a length.
    EXPECT_EQ(buffer->PeekPacketSize(6), -1);
    EXPECT_EQ(buffer->ReadPacketUInt16(), 5);
    EXPECT_EQ(buffer->DebugContent(), "_01_ab_03_04_05");
    EXPECT_EQ(buffer->ReadPacketUInt16(), 0x01AB);
    // Three of the five payload bytes are left, so asking for four throws.
    EXPECT_THROW(buffer->ReadBytes(4), DataError);

    // Appending goes on only while the buffer is still being written.
    buffer->BeginWriting(false);
    buffer->WritePacketUInt32(0x01020304);
    buffer->BeginWriting(true);
    buffer->WriteByte(5);
    EXPECT_EQ(buffer->EndWriting(), 5);
    // The same call after EndWriting starts an empty stream, where a moment ago it went on from
    // the fourth byte.
    buffer->BeginWriting(true);
    EXPECT_EQ(buffer->size(), 0);

    // An offset past the stream's end pads with zeros; rewinding did not shorten the stream, so the packet's last
    // bytes are still there.
    buffer->BeginWriting(8);
    buffer->WriteByte(9);
    // The stream now holds 1 2 3 4 5 4 5 0 9: five bytes of the last writing, 4 5 left from the
    // packet, one zero as padding, then the 9. Five bytes from index 4 are therefore 5 4 5 0 9.
    buffer->BeginReading(4);
    EXPECT_EQ(buffer->ReadBytes(5), (Bytes{5, 4, 5, 0, 9}));
    buffer->BeginWriting(2);
    buffer->BeginReading(0);
    EXPECT_EQ(buffer->ReadPacketUInt16(), 0x0102);
    EXPECT_EQ(SNBuffer::Create()->DebugContent(), "");
}

TEST(SNBufferTest, ABufferTakenAgainHoldsNothingOfItsLastUse) {
    // A recycled buffer comes back from the pool, and a cleared one is written again: neither may show the bytes of
    // the packet it held before, past its new end or through a position in them.
    const struct {
        const char* name;
        std::function<Ref<SNBuffer>(const Ref<SNBuffer>&)> again;
    } cases[] = {
        {"recycled",
         [](const Ref<SNBuffer>& used) {
             used->Recycle();
             return SNBuffer::Create();
         }},
        {"cleared",
         [](const Ref<SNBuffer>& used) {
             used->Clear();
             return used;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the pool empty, the buffer recycled below is the only one that Create can take from
        // it, which the ASSERT on identity relies on.
        SNBuffer::ReleaseUnusedMemory();
        const Ref<SNBuffer> used = SNBuffer::Create();
        used->BeginWriting(false);
        used->Write(Payload(16, 7));
        used->EndWriting();
        const Ref<SNBuffer> buffer = c.again(used);
        ASSERT_EQ(buffer, used);
        // Offset 8 lay within the 16 bytes of the last use, but the stream is empty now.
        EXPECT_THROW(buffer->BeginReading(8), ArgumentError);
        // Starting at 4 pads the gap before it. The old bytes there were 7, 20, 33 and 46, and the
        // read below must find zeros instead.
        buffer->BeginWriting(4);
        buffer->WriteByte(9);
        buffer->BeginReading(0);
        EXPECT_EQ(buffer->ReadBytes(5), (Bytes{0, 0, 0, 0, 9}));
        buffer->Recycle();
    }
}

TEST(SNBufferTest, HoldsAreCountedAndThePoolKeepsOnlySmallStorage) {
    SNBuffer::ReleaseUnusedMemory();
    const Ref<SNBuffer> shared = SNBuffer::Create();
    // A new buffer has one hold and this adds a second, so the first Recycle only gives up a hold
    // and returns false; the second puts the buffer into the pool and returns true.
    shared->MarkAsUsed();
    EXPECT_FALSE(shared->Recycle());
    EXPECT_TRUE(shared->Recycle());
    EXPECT_EQ(SNBuffer::recycleQueue(), 1);
    {
        LogCapture log;
        EXPECT_FALSE(shared->Recycle());
        EXPECT_EQ(SNBuffer::recycleQueue(), 1);
        // A hold taken on a buffer that is back in the pool put it there a second time, and two later users shared it.
        shared->MarkAsUsed();
        EXPECT_FALSE(shared->Recycle());
        EXPECT_EQ(SNBuffer::recycleQueue(), 1);
    }

    const Ref<SNBuffer> small = SNBuffer::Create();
    EXPECT_EQ(small, shared);
    small->BeginWriting(false);
    // 1000 bytes in small steps end in storage of exactly KeptStorage bytes, which is the size the
    // pool keeps.
    for (int i = 0; i < 100; ++i)
        small->Write(Payload(10, 1));
    EXPECT_EQ(small->buffer().size(), SNBuffer::KeptStorage);
    const Ref<SNBuffer> large = SNBuffer::Create();
    large->BeginWriting(false);
    large->Write(Payload(3000, 2));
    // The order matters: the pool hands out the buffer recycled last, so the first Create below
    // gets the large one, without its storage, and the second gets the small one with its storage
    // kept.
    small->Recycle();
    large->Recycle();
    EXPECT_EQ(SNBuffer::recycleQueue(), 2);
    EXPECT_TRUE(SNBuffer::Create()->buffer().empty());
    EXPECT_EQ(SNBuffer::Create()->buffer().size(), SNBuffer::KeptStorage);
}

TEST(SNBufferTest, ListsGrowInsertRemoveAndSort) {
    SNList<int> list;
    for (int i = 0; i < 32; ++i)
        list.Add(i);
    EXPECT_EQ(list.buffer.size(), 32);
    // With `true` a value is added only if it is not in the list yet. 32 is new and doubles the
    // full storage to 64; 5 is there already, so the count ends at 33.
    list.Add(32, true);
    list.Add(5, true);
    EXPECT_EQ(list.buffer.size(), 64);
    EXPECT_EQ(list.Count(), 33);
    // An index past the end appends, and RemoveAt past the end does nothing. The list is then -1,
    // 0 to 32, 99; without the 99 and the -1, value 32 is back at index 32.
    list.Insert(40, 99);
    list.Insert(0, -1);
    list.RemoveAt(100);
    EXPECT_EQ(list[0], -1);
    EXPECT_EQ(list.Pop(), 99);
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.IndexOf(32), 32);
    list.Clear();
    // Pop on an empty list gives the default value.
    EXPECT_EQ(list.Pop(), 0);

    SNList<int> sorted;
    for (const int value : {3, 1, 2})
        sorted.Add(value);
    // The comparison returns a negative, zero or positive number, not a bool as std::sort expects.
    sorted.Sort([](int a, int b) { return a - b; });
    EXPECT_THAT(std::vector(sorted.begin(), sorted.end()), testing::ElementsAre(1, 2, 3));
    EXPECT_THAT(sorted.ToArray(), testing::ElementsAre(1, 2, 3));
}

TEST(SNBufferTest, TheSplitterCutsAStreamAtAnyOffsets) {
    // Empty frames at both ends, the longest one that two bytes of length can announce, and 1022
    // bytes, which make 1024 with the prefix.
    std::vector<Bytes> payloads{{}, Payload(1, 1), Payload(300, 2), Payload(65535, 3), Payload(1022, 4), {}};
    Bytes stream;
    for (const Bytes& payload : payloads) {
        const Bytes frame = Frame(payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // A fixed seed, so that a failing cut comes again on the next run.
    std::mt19937 random(7);
    // `longest` limits the size of one read. With 1 each byte comes alone, so even the length
    // prefix is split; the last value allows reads as long as the whole stream.
    for (const size_t longest : {size_t(1), size_t(2), size_t(3), size_t(700), size_t(9000), stream.size()}) {
        SNFrameSplitter splitter;
        SNQueue<Ref<SNBuffer>> incoming;
        for (size_t at = 0; at < stream.size();) {
            const size_t size = std::min(stream.size() - at, size_t(1) + random() % longest);
            splitter.ProcessBuffer(ByteView(stream).subspan(at, size), incoming);
            at += size;
            // Frames already handed out do not stay behind.
            EXPECT_LE(splitter.pending(), 65537);
        }
        EXPECT_EQ(Drain(incoming), payloads) << longest;
        EXPECT_EQ(splitter.pending(), 0);
    }

    // A single trailing byte waits for the next read.
    SNFrameSplitter splitter;
    SNQueue<Ref<SNBuffer>> incoming;
    Bytes two = Frame(Payload(3, 5));
    two.push_back(0);
    splitter.ProcessBuffer(two, incoming);
    EXPECT_EQ(incoming.Count(), 1);
    // One byte is only half a length, so it stays pending and no frame is made of it.
    EXPECT_EQ(splitter.pending(), 1);
}

TEST(SNBufferTest, ReceivingSmallFramesAllocatesNothingOnceThePoolIsWarm) {
    SNFrameSplitter splitter;
    SNQueue<Ref<SNBuffer>> incoming;
    const Bytes frame = Frame(Payload(1022, 9));
    auto receiveOne = [&] {
        splitter.ProcessBuffer(frame, incoming);
        const Ref<SNBuffer> packet = std::move(*incoming.Dequeue());
        packet->Recycle();
    };
    // The first rounds may allocate while the pool, the queue and the splitter get their storage.
    for (int i = 0; i < 4; ++i)
        receiveOne();
    const int64_t before = AllocationCount();
    // An unchanged number of idle buffers shows that each round puts back exactly what it took.
    const int idle = SNBuffer::recycleQueue();
    for (int i = 0; i < 1000; ++i)
        receiveOne();
    EXPECT_EQ(AllocationCount(), before);
    EXPECT_EQ(SNBuffer::recycleQueue(), idle);
}

class SNPacketDataTest : public testing::Test {
protected:
    /// A server packet as the server frames it, positioned after its header.
    Ref<SNBuffer> ServerPacket(uint8_t section, uint8_t method, uint8_t flag, Bytes data) {
        // The scrambling is an XOR, so the same step that undoes it also applies it. The table
        // index starts at method + 16 * section: for section 1 and method 2 that is 18.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] ^= SNPacketData::PassArr()[(method + 16 * section + i) % 256];
        Bytes payload{section, method, flag};
        payload.insert(payload.end(), data.begin(), data.end());
        const Ref<SNBuffer> packet = SNBuffer::Create();
        packet->BeginWriting(false);
        packet->Write(Frame(payload));
        packet->BeginReading(2);
        return packet;
    }

    std::optional<Bytes> Decode(const Ref<SNBuffer>& packet) {
        // Both get a value that no test packet uses, so that a test can tell whether the codec has
        // set them.
        section = method = 0xEE;
        return codec.ProcessS2CPacket(*packet, section, method);
    }

    std::pair<int, int> Ids() const { return {section, method}; }

    // Each test has its own codec. The counter starts at 99 and is raised before use, so the first
    // packet carries 100.
    SNPacketData codec;
    uint8_t section = 0, method = 0;
    LogCapture log;
};

TEST_F(SNPacketDataTest, ClientPacketsCarryTheSequenceThroughItsWrap) {
    // The length 4 covers the two-byte sequence number, the section and the method.
    const Ref<SNBuffer> first = codec.GenC2SPacket(Bytes{}, 7, 8);
    EXPECT_EQ(first->ReadBytes(first->size()), (Bytes{0, 4, 0, 100, 7, 8}));
    codec.GenUnique();
    EXPECT_EQ(codec.GenC2SPacket(Bytes{}, 0, 0)->ReadBytes(4), (Bytes{0, 4, 0, 102}));

    // The next number is 0x01FF. A client body is scrambled from the table index of that number
    // modulo 256, here 255, and then wraps to 0. The body is all zeros, so the table's own bytes
    // show.
    codec.uniq_ = 0x01FE;
    const auto& table = SNPacketData::PassArr();
    EXPECT_EQ(codec.GenC2SPacket(Bytes{0, 0}, 1, 2)->ReadBytes(8), (Bytes{0, 6, 1, 0xFF, 1, 2, table[255], table[0]}));

    // After 65535 the sequence goes back to 100, not to 0.
    codec.uniq_ = 65534;
    EXPECT_EQ(codec.GenC2SPacket(Bytes{}, 0, 0)->ReadBytes(4), (Bytes{0, 4, 0xFF, 0xFF}));
    EXPECT_EQ(codec.GenC2SPacket(Bytes{}, 0, 0)->ReadBytes(4), (Bytes{0, 4, 0, 100}));

    // The largest body fits; one byte more would corrupt the stream, so nothing is made and no number is used.
    EXPECT_EQ(codec.GenC2SPacket(Payload(SNPacketData::MaxBodySize, 1), 0, 0)->ReadBytes(4),
              (Bytes{0xFF, 0xFF, 0, 101}));
    // The length 0xFFFF of the packet above includes four bytes besides the body, so MaxBodySize
    // is 65531.
    EXPECT_THROW(codec.GenC2SPacket(Payload(SNPacketData::MaxBodySize + 1, 1), 0, 0), ArgumentError);
    EXPECT_EQ(codec.GenUnique(), 102);
}

TEST_F(SNPacketDataTest, ServerPacketsAreUnscrambledAndInflated) {
    const auto& table = SNPacketData::PassArr();
    const Ref<SNBuffer> raw = SNBuffer::Create();
    raw->BeginWriting(false);
    // Scrambled by hand as 0 and 5 from index 18, so this check does not depend on the formula in
    // ServerPacket.
    raw->Write(Bytes{1, 2, 0, table[18], static_cast<uint8_t>(table[19] ^ 5)});
    raw->BeginReading(0);
    EXPECT_EQ(Decode(raw), (Bytes{0, 5}));
    EXPECT_EQ(Ids(), (std::pair<int, int>(1, 2)));
    // 16 * 16 is 256, so the table index wraps to 0.
    EXPECT_EQ(Decode(ServerPacket(16, 0, 0, {9})), Bytes{9});
    EXPECT_EQ(Decode(ServerPacket(3, 4, 0, {})), Bytes{});

    const Bytes body = Payload(50000, 3);
    // Flag 2 here and flag 1 below both mark a compressed body; 0 is a plain one.
    EXPECT_EQ(Decode(ServerPacket(5, 6, 2, ZlibDeflate(body))), body);

    Bytes truncated = ZlibDeflate(body);
    // A zlib stream ends in a four-byte checksum, so this cuts that and two bytes of the data
    // before it.
    truncated.resize(truncated.size() - 6);
    for (const Bytes& damaged : {truncated, Bytes{1, 2, 3}}) {
        EXPECT_EQ(Decode(ServerPacket(5, 6, 1, damaged)), std::nullopt);
        // The ids are set even when the body cannot be inflated, so the caller can tell which
        // packet was damaged.
        EXPECT_EQ(Ids(), (std::pair<int, int>(5, 6)));
    }
    EXPECT_EQ(log.Count("packet(5-6) uncompress buffer error"), 2);

    const Ref<SNBuffer> shortPacket = SNBuffer::Create();
    shortPacket->BeginWriting(false);
    // One byte short of section, method and flag. The ids become 0, not the 0xEE that Decode put
    // there.
    shortPacket->Write(Bytes{1, 2});
    shortPacket->BeginReading(0);
    EXPECT_EQ(Decode(shortPacket), std::nullopt);
    EXPECT_EQ(Ids(), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(log.Count("recevie packet not correct _01_02(2)"), 1);
}

TEST_F(SNPacketDataTest, ARefusedTableChangesNothing) {
    // Built before the table is replaced, because ServerPacket reads the table itself.
    const Ref<SNBuffer> received = ServerPacket(1, 2, 0, {5});
    // Puts at least one idle buffer into the pool. With none there, a buffer taken and not given
    // back would leave the count unchanged.
    SNBuffer::Create()->Recycle();
    const int idle = SNBuffer::recycleQueue();
    const int position = received->position();

    RefusedScrambleTable table;

    EXPECT_THROW(codec.GenC2SPacket(Bytes{1}, 7, 8), DataError);
    EXPECT_EQ(codec.uniq_, 99);
    EXPECT_EQ(SNBuffer::recycleQueue(), idle);
    EXPECT_THROW(Decode(received), DataError);
    // Still the values from Decode: the codec throws before it sets the ids or moves the read
    // position, so the same packet can be decoded below.
    EXPECT_EQ(Ids(), (std::pair<int, int>(0xEE, 0xEE)));
    EXPECT_EQ(received->position(), position);

    table.Restore();
    // The refused packet used up no number, so this one still gets 100.
    EXPECT_EQ(codec.GenC2SPacket(Bytes{}, 7, 8)->ReadBytes(4), (Bytes{0, 4, 0, 100}));
    EXPECT_EQ(Decode(received), Bytes{5});
}

} // namespace

#include "fuzz/Readers.h"

#include "core/versions/GameVersionMgr.h"
#include "launcher/driver/UrlList.h"
#include "net/connection/SNFrameSplitter.h"
#include "net/connection/SNPacketData.h"
#include "pathfinding/GridMaps.h"
#include "pathfinding/navmesh/NavMeshLinkJson.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/assets/BundleFile.h"
#include "platform/canvas/Canvas.h"
#include "platform/device/Settings.h"
#include "platform/io/Binary.h"
#include "platform/io/Json.h"
#include "platform/io/Nrbf.h"
#include "platform/io/Zlib.h"
#include "platform/object/ScopeExit.h"
#include "resources/data/LuaFile.h"
#include "resources/data/LuaReader.h"
#include "resources/data/LuaWriter.h"
#include "resources/data/SerializerUtils.h"
#include "resources/data/XorCode.h"
#include "ui/text/ChickenText.h"
#include "ui/text/UMultiImageText.h"

namespace Vesk::Testing {
namespace {

void ReadVersionList(ByteView input) {
    GameVersionMgr versions;
    versions.InitLocalVersion(GameVersionList::Parse(AsText(input)).ToString());
    versions.InitServerVersion(AsText(input));
    GameVersionMgr::Packages packages;
    int64_t listBytes, totalBytes;
    versions.CollectUpdatePkgs(packages, listBytes, totalBytes);
}

Bytes VersionListSeed() {
    return ToBytes("a/b.ab,0f,12,3,21\r\n#version,1,2,0\n#up_c_3_a.zip,0f,30,1\n#up_bb_1_a.zip,0f,9,1\n#config,k:v\n");
}

void ReadSerializedList(ByteView input) {
    const Any value = Nrbf::Read(input);
    SerializerUtils::ToTextLists(value);
    Nrbf::Write(value);
}

Bytes SerializedListSeed() {
    return Nrbf::Write(Nrbf::TextMap{{"a", Nrbf::Sequence{"b", "c"}},
                                     {"d", Nrbf::Sequence{1, 0.5, nullptr, Bytes{1, 2}, Nrbf::IntegerMap{{1, true}}}}});
}

void ReadDataFile(ByteView input) {
    XorCode::Decode(input, 7, static_cast<int>(input.size() % 9) + 1);
    LuaReader reader({input.begin(), input.end()});
    reader.ReadString();
    reader.ReadChars(reader.ReadInt());
    reader.ReadBytes(reader.ReadInt());
    reader.ReadCurve()->Evaluate(0.5f);
}

Bytes DataFileSeed() {
    LuaWriter writer;
    writer.WriteString("name");
    writer.WriteInt(2);
    writer.WriteChars({'a', 0x4F60});
    writer.WriteInt(0);
    writer.WriteCurve(AnimationCurve::Linear(0, 0, 1, 1));
    return writer.bytes();
}

void ReadPathGrid(ByteView input) {
    const Ref<JPSGrid> grid = New<JPSGrid>();
    if (grid->_ReadFromFile(*LuaFile::ReadFromData({input.begin(), input.end()})))
        grid->EntryBytes();
}

Bytes PathGridSeed() {
    return DrawnGrid({"#..", ".#.", "..."})->EntryBytes();
}

/// A map's link list, whose links go into the navigation mesh and out again.
void ReadNavLinks(ByteView input) {
    const Ref<PathFinder> paths = PathFinder::Instance();
    const ScopeExit clear([&] { paths->ClearGraphData(); });
    paths->AddNavMeshLink(input);
    paths->GetNavMeshLinkPoints();
}

Bytes NavLinksSeed() {
    BinaryWriter writer;
    writer.Write<int32_t>(2);
    const NavMeshLinkData link{{0, 0, 0}, {1, 2, 3}, 0.5f, 2, 0, 1, false};
    writer.WriteString(NavMeshLinkJson::ToJson(link, {4, 0, 5}, Quaternion::Euler(0, 90, 0)));
    writer.WriteString(R"({"startPoint": {"x": 1}, "positon": {"z": -2}, "rotation": {"w": 1}, "cost": 1e30})");
    return writer.bytes;
}

/// The received stream, cut into reads by its own bytes, and each packet decoded.
void ReadGameStream(ByteView input) {
    SNFrameSplitter splitter;
    SNQueue<Ref<SNBuffer>> incoming;
    SNPacketData codec;
    for (size_t at = 0; at < input.size();) {
        const size_t size = std::min<size_t>(input.size() - at, 1 + input[at] % 97);
        splitter.ProcessBuffer(input.subspan(at, size), incoming);
        at += size;
        while (auto packet = incoming.Dequeue()) {
            uint8_t section, method;
            codec.ProcessS2CPacket(**packet, section, method);
            (*packet)->Recycle();
        }
    }
}

Bytes GameStreamSeed() {
    const Bytes compressed = ZlibDeflate(ToBytes("hello hello hello"));
    Bytes stream{0, 3, 1, 2, 0, 0, 0};
    stream.push_back(static_cast<uint8_t>((compressed.size() + 3) >> 8));
    stream.push_back(static_cast<uint8_t>(compressed.size() + 3));
    stream.insert(stream.end(), {4, 5, 1});
    stream.insert(stream.end(), compressed.begin(), compressed.end());
    return stream;
}

/// One server packet, as the codec gets it from the splitter.
void ReadGamePacket(ByteView input) {
    const Ref<SNBuffer> packet = SNBuffer::Create();
    packet->BeginWriting(false);
    packet->Write(input);
    packet->BeginReading(0);
    SNPacketData codec;
    uint8_t section, method;
    codec.ProcessS2CPacket(*packet, section, method);
    packet->Recycle();
}

/// A chat line from another player, laid out in full and measured. The first byte picks the line cap.
void ReadChatMarkup(ByteView input) {
    static const Ref<UMultiImageText> chat = [] {
        UMultiImageText::InitColorValue({{"#R", "ff0000"}, {"#L", "00ff00"}, {"C_S_P", "<color=#"}, {"C_S_E", ">"}});
        const Ref<SceneObject> root = SceneObject::Create("Canvas");
        root->AddComponent<Canvas>();
        SceneObject::DontDestroyOnLoad(root);
        const Ref<SceneObject> line = SceneObject::Create("Chat");
        line->AddComponent<RectTransform>()->SetParent(root->transform(), false);
        line->AddComponent<Text>();
        return New<UMultiImageText>(line);
    }();
    static size_t mostNeeded = 0;
    if (input.empty())
        return;
    chat->setDefindLineCount(input[0] % 4);
    const std::string message(AsText(input.subspan(1)));
    chat->setMsg(message);
    size_t used = 0;
    for (const ImageItem& item : chat->normalImageList)
        used += item.active;
    // Objects are reused, so the pool never outgrows the largest message.
    mostNeeded = std::max(mostNeeded, used);
    if (chat->normalImageList.size() > mostNeeded)
        throw std::logic_error("the image pool grew past what a message needed");
    chat->calcSize(message);
}

/// A title with material runs; only the parse, since the runs' materials are loaded by name.
void ReadMaterialRuns(ByteView input) {
    static const Ref<ChickenText> title = [] {
        const Ref<SceneObject> object = SceneObject::Create("Title");
        SceneObject::DontDestroyOnLoad(object);
        object->AddComponent<RectTransform>();
        return object->AddComponent<ChickenText>();
    }();
    const std::string shown = title->ParseOriginText(std::string(AsText(input)));
    if (title->matList.size() != title->findMatIndex.size())
        throw std::logic_error("a material was listed twice");
}

/// A package's address list, and the content-server list that it gives.
void ReadAddressList(ByteView input) {
    if (const Ref<UrlList> list = UrlList::FromJson(AsText(input)))
        list->HasCdnBackup();
}

const FuzzedReader readers[] = {
    {"material-runs", ReadMaterialRuns, [] { return ToBytes("a<glow>b<金>c</金></glow><x>d</y><>e<f"); }},
    {"chat-markup", ReadChatMarkup,
     [] { return ToBytes("\2#Rred #12#n\\<a=x>link</a>#123 ##\n#GB<color=#fff>w</color>#n"); }},
    {"game-stream", ReadGameStream, GameStreamSeed},
    {"game-packet", ReadGamePacket,
     [] {
         // The compressed packet of the stream, without its header.
         const Bytes stream = GameStreamSeed();
         return Bytes(stream.begin() + 9, stream.end());
     }},
    {"version-list", ReadVersionList, VersionListSeed},
    {"serialized-list", ReadSerializedList, SerializedListSeed},
    {"data-file", ReadDataFile, DataFileSeed},
    {"path-grid", ReadPathGrid, PathGridSeed},
    {"nav-links", ReadNavLinks, NavLinksSeed},
    {"bundle", [](ByteView input) { BundleFile::Parse(input); },
     [] {
         return BundleFile{"a.ab", {{"b.txt", {1, 2}, "{}"}}}.Serialize();
     }},
    {"json", [](ByteView input) { Json::Parse(AsText(input)).ToString(); },
     [] { return ToBytes(R"({"a": [1, -2.5e3, "\u4f60", null]})"); }},
    {"settings", [](ByteView input) { Settings::Check(Json::Parse(AsText(input))); },
     [] {
         return ToBytes(R"({"screen.dpi": 96.5, "layers": ["Default"], "net.scrambleTable": "", "scramble.key": 7,
                           "net.multicastGroup": "224.0.0.1", "graphics.gpuTiming": "missing"})");
     }},
    {"address-list", ReadAddressList,
     [] {
         return ToBytes(R"({"baseUrl": "http://a.test", "configFileUrl": "http://a.test/config.txt?v={0}",
                           "useBackup": "a.test|b.test", "gameReleaseVersion": "1", "switchCdnType": 1})");
     }},
};

} // namespace

std::span<const FuzzedReader> FuzzedReaders() {
    return readers;
}

} // namespace Vesk::Testing

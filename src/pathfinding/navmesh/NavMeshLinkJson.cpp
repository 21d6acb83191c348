/*
 * Converts navigation links between JSON and `NavMeshLinkData`, and bakes link lists into a binary
 * asset. Baking sends each link through `FromJson` and back through `ToJson`, so the asset holds
 * the same normal form that `ToJson` writes, whatever the source left out.
 */
#include "pathfinding/navmesh/NavMeshLinkJson.h"

#include "platform/assets/AssetFormat.h"

namespace Vesk {
namespace {

/// Misspelt in every link list that has shipped.
constexpr const char* PositionKey = "positon";

// A null value, which is also how a missing key reads, becomes 0.
float ReadNumber(const Json& json) {
    return json.IsNull() ? 0 : static_cast<float>(json.AsNumber());
}

Vector3 ReadVector(const Json& json) {
    return {ReadNumber(json["x"]), ReadNumber(json["y"]), ReadNumber(json["z"])};
}

Json WriteVector(Vector3 v) {
    return Json::Members{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

/// A ".navlinks" source is a JSON list of links. It ships as the text asset that `PathFinder::AddNavMeshLink` reads.
void BakeLinkList(BundleEntry& entry) {
    const Json links = Json::Parse(AsText(entry.data));
    BinaryWriter writer;
    // The layout is the number of links as 32 bits, then one JSON string for each.
    writer.Write<int32_t>(static_cast<int32_t>(links.AsArray().size()));
    for (const Json& source : links.AsArray()) {
        Vector3 position;
        Quaternion rotation;
        // The round trip writes out absent keys as 0 or false, normalizes the rotation and drops
        // the fraction of the cost. A link that cannot be read throws before `entry.data` is
        // replaced.
        const NavMeshLinkData link = NavMeshLinkJson::FromJson(source.ToString(), position, rotation);
        writer.WriteString(NavMeshLinkJson::ToJson(link, position, rotation));
    }
    entry.data = std::move(writer.bytes);
}

const AssetFormat linkListFormat(".navlinks", nullptr, BakeLinkList);

} // namespace

NavMeshLinkData NavMeshLinkJson::FromJson(std::string_view jsonStr, Vector3& position, Quaternion& rotation) {
    const Json json = Json::Parse(jsonStr).AsObject();
    const Vector3 axis = ReadVector(json["rotation"]);
    // Normalized because the four numbers come from text and need not have length 1.
    rotation = Quaternion(axis.x, axis.y, axis.z, ReadNumber(json["rotation"]["w"])).normalized();
    position = ReadVector(json[PositionKey]);
    // The cost loses its fraction towards zero, so 2.7 becomes 2 and -2.7 becomes -2. The agent
    // type does not go through `ReadNumber`, because a float no longer holds every whole number
    // above 16777216.
    return {.startPosition = ReadVector(json["startPoint"]),
            .endPosition = ReadVector(json["endPoint"]),
            .width = ReadNumber(json["width"]),
            .costModifier = std::trunc(ReadNumber(json["cost"])),
            .agentTypeID = Mathf::ToInt(json["agentTypeID"].IsNull() ? 0 : json["agentTypeID"].AsNumber()),
            .area = Mathf::ToInt(ReadNumber(json["area"])),
            .bidirectional = !json["bidirectional"].IsNull() && json["bidirectional"].AsBool()};
}

std::string NavMeshLinkJson::ToJson(const NavMeshLinkData& link, Vector3 position, Quaternion rotation) {
    // `WriteVector` covers only x, y and z, so w is added to the same object, where `FromJson`
    // looks for it.
    Json turn = WriteVector({rotation.x, rotation.y, rotation.z});
    turn.Set("w", rotation.w);
    // The keys must match those in `FromJson`, which reads a key it does not find as 0 or false
    // instead of failing.
    const Json json = Json::Members{
        {"startPoint", WriteVector(link.startPosition)},
        {"endPoint", WriteVector(link.endPosition)},
        {"width", link.width},
        {"cost", Mathf::ToInt(link.costModifier)},
        {"area", link.area},
        {"agentTypeID", link.agentTypeID},
        {"bidirectional", link.bidirectional},
        {PositionKey, WriteVector(position)},
        {"rotation", turn},
    };
    return json.ToString();
}

} // namespace Vesk

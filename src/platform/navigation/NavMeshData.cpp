/*
 * Stores a mesh description together with its built tiles, and reads both back. Bake and Load must
 * keep the same order: Load takes the number of tiles from the parsed description, not from the
 * data.
 */
#include "platform/navigation/NavMeshData.h"

#include "platform/assets/AssetFormat.h"

namespace Vesk {
namespace {

/// The description stays with the tiles, since obstacles and links rebuild some of them from it.
void Bake(BundleEntry& entry) {
    const NavMeshSource source = NavMeshSource::Parse(Json::Parse(AsText(entry.data)));
    BinaryWriter writer;
    writer.WriteString(AsText(entry.data));
    // A tile with nothing to walk on is written as an empty string, which keeps the count right.
    for (int tile = 0; tile < source.TileColumns() * source.TileRows(); ++tile)
        writer.WriteString(AsText(source.BuildTile(tile, {}, {})));
    entry.data = std::move(writer.bytes);
}

Ref<EngineObject> Load(const BundleEntry& entry, ContentReader&) {
    BinaryReader reader(entry.data);
    NavMeshSource source = NavMeshSource::Parse(Json::Parse(reader.ReadString()));
    std::vector<Bytes> tiles(source.TileColumns() * source.TileRows());
    for (Bytes& tile : tiles)
        tile = ToBytes(reader.ReadString());
    return New<NavMeshData>(std::move(source), std::move(tiles));
}

const AssetFormat format(".navmesh", Load, Bake);

} // namespace
} // namespace Vesk

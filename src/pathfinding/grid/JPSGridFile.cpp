#include "pathfinding/fixed/DetLog.h"
#include "pathfinding/grid/JPSGrid.h"
#include "resources/data/LuaFile.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace Vesk {
namespace {

constexpr size_t HeaderBytes = 32;
constexpr size_t BytesPerCell = 1 + 8 + 8 + 9 * 4;

/// The first wall that the clearances let a walker stand in, as whether a walker fits a cell is told by its clearance
/// alone. A wall has none.
std::optional<Cell> WallWithClearance(CellExtent extent, const std::vector<uint8_t>& walls,
                                      const std::vector<DetNumber>& clearances) {
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y)
            if (const size_t index = extent.IndexOf({x, y}); walls[index] && clearances[index] > DetNumber())
                return Cell{x, y};
    return std::nullopt;
}

/// Why the jump table cannot belong to these walls, or nothing when it can. A slot never takes a search further than
/// the cells in its direction that are free one after the other: a jump lands on one of them, and a free run is at
/// most as long as they are. A table baked for other walls or another extent would lead searches through walls or off
/// the grid, which they do not test again. Each direction's free runs are counted back from the far edge, so the test
/// costs a few passes over the cells.
std::string JumpTableFault(CellExtent extent, const std::vector<uint8_t>& walls,
                           const std::vector<JPSGrid::JumpSlots>& jumps) {
    std::vector<int32_t> freeRun(extent.count());
    for (int dir = 1; dir < 9; ++dir) {
        const Cell step = Compass::Steps[dir];
        const auto along = [](int index, int count, int towards) { return towards > 0 ? count - 1 - index : index; };
        for (int i = 0; i < extent.columns; ++i)
            for (int j = 0; j < extent.rows; ++j) {
                const Cell cell{along(i, extent.columns, step.x), along(j, extent.rows, step.y)};
                const Cell next = cell + step;
                const size_t nextIndex = extent.IndexOf(next);
                freeRun[extent.IndexOf(cell)] = extent.Contains(next) && !walls[nextIndex] ? freeRun[nextIndex] + 1 : 0;
            }
        for (int x = 0; x < extent.columns; ++x)
            for (int y = 0; y < extent.rows; ++y) {
                const size_t index = extent.IndexOf({x, y});
                const int32_t slot = jumps[index][dir];
                if (const int64_t reach = std::abs(int64_t{slot}); reach > freeRun[index])
                    return "its jump table goes " + std::to_string(reach) + " cells in direction " +
                           std::to_string(dir) + " from cell (" + std::to_string(x) + ", " + std::to_string(y) +
                           "), where " + std::to_string(freeRun[index]) +
                           " are free, so it was made for other walls or another size of grid";
            }
    }
    return {};
}

/// Why the jump table cannot have been baked for any walls at all, or nothing. Baking walks away from every wall in
/// each direction while it stays off the outer cells, and gives the second free cell of the walk a slot back towards
/// the wall of -1, or a jump distance. A table that was never baked, all zeros, has none, and left every table-driven
/// search in the cell it started from. A table worked out with other walkers standing about may lack some such slots,
/// so only a table without any distance at all is taken for one that was never baked.
std::string UnbakedJumpTableFault(CellExtent extent, const std::vector<uint8_t>& walls,
                                  const std::vector<JPSGrid::JumpSlots>& jumps) {
    for (const JPSGrid::JumpSlots& slots : jumps)
        if (std::any_of(slots.begin() + 1, slots.end(), [](int32_t slot) { return slot != 0; }))
            return {};
    const auto roomTowards = [](int at, int count, int towards) {
        return towards > 0 ? count - 2 - at : towards < 0 ? at - 1 : INT_MAX;
    };
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y) {
            if (!walls[extent.IndexOf({x, y})])
                continue;
            for (int dir = 1; dir < 9; ++dir) {
                const Cell step = Compass::Steps[dir];
                if (std::min(roomTowards(x, extent.columns, step.x), roomTowards(y, extent.rows, step.y)) < 2)
                    continue;
                const Cell first = Cell{x, y} + step, second = first + step;
                if (!walls[extent.IndexOf(first)] && !walls[extent.IndexOf(second)])
                    return "its jump table holds no distance at all, though cell (" + std::to_string(second.x) + ", " +
                           std::to_string(second.y) + ") lies two free steps from the wall at cell (" +
                           std::to_string(x) + ", " + std::to_string(y) + "), so it was not made for these walls";
            }
        }
    return {};
}

} // namespace

void JPSGrid::ReadFromFile(const std::string& name) {
    // The map that needs the grid fails to load, and this says why.
    std::optional<Bytes> bytes = JPSMgr::GetJpsData(name);
    if (!bytes)
        return DetLog::Error("The container of path grids has no entry " + name);
    if (const std::string fault = ReadEntry(*LuaFile::ReadFromData(std::move(*bytes))); !fault.empty())
        DetLog::Error("The path grid " + name + " cannot be read: " + fault);
}

bool JPSGrid::_ReadFromFile(LuaReader& reader) {
    return ReadEntry(reader).empty();
}

std::string JPSGrid::ReadEntry(LuaReader& reader) {
    AdvanceVersion();
    if (reader.remaining() < HeaderBytes)
        return "it has " + std::to_string(reader.remaining()) + " bytes, fewer than the " +
               std::to_string(HeaderBytes) + " of its header";
    const DetVector3 corner = reader.ReadDetVector3();
    const int32_t width = reader.ReadInt();
    const int32_t height = reader.ReadInt();
    const std::string extentText = std::to_string(width) + " by " + std::to_string(height);
    // The extent comes from outside, so it is checked against what the entry holds before anything is allocated.
    if (width < 0 || height < 0)
        return "its largest cell indices, " + extentText + ", are negative";
    const uint64_t cells = (uint64_t{uint32_t(width)} + 1) * (uint64_t{uint32_t(height)} + 1);
    if (cells > reader.remaining() / BytesPerCell)
        return "its cells, up to " + extentText + ", need " + std::to_string(cells) + " x " +
               std::to_string(BytesPerCell) + " bytes after the header, and it has " +
               std::to_string(reader.remaining());

    const CellExtent extent{width + 1, height + 1};
    BakedTables tables;
    tables.walls.resize(cells);
    tables.heights.resize(cells);
    tables.clearances.resize(cells);
    tables.jumps.resize(cells);
    for (uint8_t& wall : tables.walls)
        wall = reader.ReadByte() != 0;
    for (DetNumber& ground : tables.heights)
        ground = reader.ReadDetNumber();
    for (DetNumber& clearance : tables.clearances)
        clearance = reader.ReadDetNumber();
    for (JumpSlots& slots : tables.jumps)
        for (int32_t& slot : slots)
            slot = reader.ReadInt();
    reader.ReadDone();
    if (const std::optional<Cell> wall = WallWithClearance(extent, tables.walls, tables.clearances))
        return "its wall at cell (" + std::to_string(wall->x) + ", " + std::to_string(wall->y) +
               ") has a clearance of " + tables.clearances[extent.IndexOf(*wall)].ToString() +
               ", so walkers would go through it";
    if (std::string fault = JumpTableFault(extent, tables.walls, tables.jumps); !fault.empty())
        return fault;
    if (std::string fault = UnbakedJumpTableFault(extent, tables.walls, tables.jumps); !fault.empty())
        return fault;

    Install(extent, corner, std::move(tables));
    _line = {};
    return {};
}

Bytes JPSGrid::EntryBytes() const {
    if (_extent.count() == 0)
        throw Error("A grid that is empty or destroyed cannot be written");
    const Ref<LuaWriter> writer = LuaFile::WriteToFile(std::nullopt);
    writer->WriteDetVector3(_corner);
    writer->WriteInt(_width);
    writer->WriteInt(_height);
    for (const uint8_t wall : _baked.walls)
        writer->WriteBool(wall);
    for (const DetNumber ground : _baked.heights)
        writer->WriteDetNumber(ground);
    for (const DetNumber clearance : _baked.clearances)
        writer->WriteDetNumber(clearance);
    for (const JumpSlots& slots : _baked.jumps)
        for (const int32_t slot : slots)
            writer->WriteInt(slot);
    return writer->bytes();
}

void JPSGrid::WriteToFile(const std::string& fileName) const {
    const Ref<LuaWriter> writer = LuaFile::WriteToFile(fileName);
    writer->WriteBytes(EntryBytes());
    Bytes written;
    writer->WriteDone(written);
}

void JPSGrid::LoadFromFile(std::string fileName, Delegate<void(Ref<JPSGrid> grid)> action) {
    CloseLoad();
    _loadOKBeforeLoad = _loadOK;
    _loadOK = false;
    _isLoading = true;
    // The grid cancels the load when it goes, so the completion never outlives it.
    const auto hasEnded = std::make_shared<bool>(false);
    const Ref<LuaFile::FileParam> load =
        LuaFile::LoadFromFile(fileName, [this, fileName, hasEnded, action = std::move(action)](Ref<LuaReader> reader) {
            const Ref self(this);
            *hasEnded = true;
            _isLoading = false;
            _cancelLoad = {};
            if (!reader)
                DetLog::Error("The path grid " + fileName + " cannot be read: there is no such text resource");
            else if (const std::string fault = ReadEntry(*reader); !fault.empty())
                DetLog::Error("The path grid " + fileName + " cannot be read: " + fault);
            if (action)
                action(self);
        });
    // A cached resource has called back already, and its action may have started the load that is pending now.
    if (!*hasEnded)
        _cancelLoad = [load] { load->Dispose(); };
}

void JPSGrid::CloseLoad() {
    WithdrawLoad();
}

} // namespace Vesk

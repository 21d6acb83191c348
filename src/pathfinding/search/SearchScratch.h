#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "pathfinding/grid/CellBits.h"

#include <bit>
#include <utility>

namespace Vesk {

/// Where the lines of a `PaddedLines` are, for inner loops: line 0 and the distance from one line to the next. Kept
/// as a pointer and an int, which no store of flags can change, so a loop need not read them again after each store.
struct LineView {
    uint64_t* base = nullptr;
    int stride = 0;
};

/// Flags for the cells of every line of a grid, rows or columns. Each line has a word of zeros before and after it,
/// and there are two lines of zeros on either side, so a scan may look up to two cells beyond an edge without a test.
class PaddedLines {
public:
    static bool Test(const uint64_t* line, int position) { return line[position >> 6] >> (position & 63) & 1; }
    static void Set(uint64_t* line, int position) { line[position >> 6] |= uint64_t{1} << (position & 63); }
    static void SetRange(uint64_t* line, int low, int high) {
        const uint64_t fromLow = ~uint64_t{0} << (low & 63), upToHigh = ~uint64_t{0} >> (63 - (high & 63));
        const int first = low >> 6, last = high >> 6;
        if (first == last) [[likely]] {
            line[first] |= fromLow & upToHigh;
            return;
        }
        line[first] |= fromLow;
        for (int word = first + 1; word < last; ++word)
            line[word] = ~uint64_t{0};
        line[last] |= upToHigh;
    }

    /// Says whether the layout changed, which clears every flag; otherwise the flags stay as they were.
    bool Reset(int lines, int length) {
        const size_t stride = CellBits::WordsFor(length) + 2, words = (lines + 2 * ZeroLines) * stride + 1;
        if (stride == _stride && words == _words.size())
            return false;
        _stride = stride;
        _words.assign(words, 0);
        return true;
    }

    /// Lines -2 and -1, and the two after the last, are zeros.
    uint64_t* Line(int index) { return &_words[(index + ZeroLines) * _stride + 1]; }
    const uint64_t* Line(int index) const { return &_words[(index + ZeroLines) * _stride + 1]; }
    int words() const { return static_cast<int>(_stride) - 2; }
    LineView View() { return {Line(0), static_cast<int>(_stride)}; }

private:
    static constexpr int ZeroLines = 2;

    std::vector<uint64_t> _words;
    size_t _stride = 0;
};

/// Which cells a search may stand on, by rows and by columns, and for each straight direction the cells at which a
/// scan in that direction must stop to look: the cell or the one ahead is blocked, or a wall beside it ends. Beyond
/// the ends of a line a scan always stops. A line's stops are worked out when a scan first needs them.
struct WalkableCells {
    PaddedLines rows;
    PaddedLines columns;
    /// North, east, south and west, with a flag for each line whose stops are there.
    std::array<PaddedLines, 4> stops;
    std::array<std::vector<uint8_t>, 4> hasStops;

    static constexpr int StopsIndex(int straightDir) { return straightDir / 2 - 1; }
};

/// The claims of one direction, in lines, forgotten at once by clearing the lines between the lowest and the highest
/// that were written. A search claims the cells of one region, and keeping a range costs no test on a write.
class ClaimLines {
public:
    void Reset(CellExtent extent, LineKind kind) {
        const int lines = kind == LineKind::Row ? extent.rows : extent.columns;
        if (!_lines.Reset(lines, kind == LineKind::Row ? extent.columns : extent.rows) && _lowest <= _highest)
            std::fill(_lines.Line(_lowest) - 1, _lines.Line(_highest + 1) - 1, 0);
        _lowest = INT32_MAX;
        _highest = INT32_MIN;
    }

    const uint64_t* Line(int index) const { return _lines.Line(index); }
    /// A line that is about to be written.
    uint64_t* Writable(int index) {
        NoteWritten(index, index);
        return _lines.Line(index);
    }
    /// The lines, for one who writes them through the view and notes which afterwards.
    LineView View() { return _lines.View(); }
    void NoteWritten(int lowest, int highest) {
        _lowest = std::min(_lowest, lowest);
        _highest = std::max(_highest, highest);
    }

private:
    PaddedLines _lines;
    int _lowest = INT32_MAX;
    int _highest = INT32_MIN;
};

/// For each cell, the directions in which it has been claimed, all forgotten at once: each cell's word holds the round
/// in which it was last claimed above its nine flags, so nothing is cleared between searches but once in 127. A search
/// by table claims a few directions of the cells it lands on, and reads and writes one small word for each.
class StampedClaims {
public:
    void Reset(CellExtent extent) {
        // A word of another layout holds an older round, and so reads as unclaimed.
        _extent = extent;
        if (_words.size() < extent.count())
            _words.resize(extent.count());
        if (_round == LastRound) {
            std::ranges::fill(_words, 0);
            _round = 0;
        }
        ++_round;
    }

    /// False when the direction of this cell has been claimed before.
    bool Claim(Cell cell, int dir) { return ClaimEach(cell, uint32_t{1} << dir) == 0; }

    /// Claims the directions of a cell whose flags are given, in one write, and gives the flags of those that had
    /// been claimed before.
    uint32_t ClaimEach(Cell cell, uint32_t flags) {
        uint16_t& word = _words[_extent.IndexOf(cell)];
        const uint32_t old = word >> RoundShift == _round ? word : uint32_t{_round} << RoundShift;
        word = static_cast<uint16_t>(old | flags);
        return old & flags;
    }

    bool IsClaimed(Cell cell, int dir) const {
        const uint32_t word = _words[_extent.IndexOf(cell)];
        return word >> RoundShift == _round && (word >> dir & 1);
    }

private:
    static constexpr int RoundShift = 9;
    static constexpr uint32_t LastRound = (1 << (16 - RoundShift)) - 1;

    CellExtent _extent;
    std::vector<uint16_t> _words;
    /// Of another width than a word, so that the store of a word cannot change it.
    uint32_t _round = 0;
};

/// The node that each cell has in one search, in a small table of open addressing. A search makes a few hundred nodes
/// on a map of any size, so this stays in the nearest cache, where a table with an entry for every cell would cost a
/// miss for nearly every node.
class NodesByCell {
public:
    static constexpr int NoNode = -1;

    /// Forgets every entry, at the cost of those that were made.
    void Reset() {
        for (const uint32_t slot : _used)
            _slots[slot] = {};
        _used.clear();
        if (_slots.empty())
            Resize(FirstCapacity);
    }

    /// The node of a cell index, or NoNode.
    int Find(size_t cell) const {
        for (size_t slot = Home(cell);; slot = (slot + 1) & _mask)
            if (_slots[slot].key == Key(cell))
                return _slots[slot].node;
            else if (_slots[slot].key == 0)
                return NoNode;
    }

    /// The entry of a cell index, which holds NoNode when it is new. It is valid until the next new entry.
    int& Entry(size_t cell) {
        size_t slot = Home(cell);
        for (; _slots[slot].key != 0; slot = (slot + 1) & _mask)
            if (_slots[slot].key == Key(cell))
                return _slots[slot].node;
        if (2 * (_used.size() + 1) > _slots.size()) [[unlikely]] {
            Resize(2 * _slots.size());
            return Entry(cell);
        }
        _slots[slot] = {Key(cell), NoNode};
        _used.push_back(static_cast<uint32_t>(slot));
        return _slots[slot].node;
    }

private:
    static constexpr size_t FirstCapacity = 1024;

    /// Keys are cell indexes plus one, so that zero marks a free slot.
    struct Slot {
        uint64_t key = 0;
        int node = NoNode;
    };

    static uint64_t Key(size_t cell) { return uint64_t{cell} + 1; }
    size_t Home(size_t cell) const { return (Key(cell) * uint64_t{0x9E3779B97F4A7C15}) >> _shift; }

    void Resize(size_t capacity) {
        std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(capacity));
        _mask = capacity - 1;
        _shift = 64 - std::countr_zero(capacity);
        const std::vector<uint32_t> used = std::exchange(_used, {});
        _used.reserve(capacity / 2);
        for (const uint32_t slot : used)
            Entry(old[slot].key - 1) = old[slot].node;
    }

    std::vector<Slot> _slots;
    std::vector<uint32_t> _used;
    size_t _mask = 0;
    int _shift = 64;
};

/// The tables that a search needs for every cell. Searches run one at a time, so all finders share one set; starting
/// afresh costs the same on a map of any size.
class SearchScratch {
public:
    static SearchScratch& Shared() {
        static SearchScratch scratch;
        return scratch;
    }

    /// The lines in which the claims of a direction are kept.
    static constexpr LineKind KindOf(int dir) {
        return dir == Compass::North || dir == Compass::South ? LineKind::Column : LineKind::Row;
    }

    /// Claims are kept by cell for the table rules, and in lines for the online rules, which scan whole words of them.
    void Reset(CellExtent cells, bool claimsByCell) {
        ++generation;
        extent = cells;
        _claimsByCell = claimsByCell;
        _cellClaims.Reset(cells);
        nodes.Reset();
        for (int dir = 0; dir < std::ssize(_claims); ++dir)
            _claims[dir].Reset(cells, KindOf(dir));
    }

    /// The claims of a direction, when claims are kept in lines, for writing.
    ClaimLines& ClaimsOf(int dir) { return _claims[dir]; }

    /// False when the cell is out of range, or has been claimed for this direction before.
    bool Claim(Cell cell, int dir) {
        if (!extent.Contains(cell))
            return false;
        if (_claimsByCell)
            return _cellClaims.Claim(cell, dir);
        return ClaimInLine(cell, dir);
    }

    /// `Claim` for a cell in range, when claims are kept in lines.
    bool ClaimInLine(Cell cell, int dir) {
        const bool inRow = KindOf(dir) == LineKind::Row;
        uint64_t* const line = _claims[dir].Writable(inRow ? cell.y : cell.x);
        const int position = inRow ? cell.x : cell.y;
        const bool wasClaimed = PaddedLines::Test(line, position);
        PaddedLines::Set(line, position);
        return !wasClaimed;
    }

    /// Whether a cell in range has been claimed for this direction, which claims nothing.
    bool IsClaimed(Cell cell, int dir) const {
        if (_claimsByCell)
            return _cellClaims.IsClaimed(cell, dir);
        const bool inRow = KindOf(dir) == LineKind::Row;
        return PaddedLines::Test(_claims[dir].Line(inRow ? cell.y : cell.x), inRow ? cell.x : cell.y);
    }

    /// `Claim` for a cell in range, when claims are kept by cell.
    bool ClaimByCell(Cell cell, int dir) { return _cellClaims.Claim(cell, dir); }
    /// `StampedClaims::ClaimEach` for a cell in range, when claims are kept by cell.
    uint32_t ClaimEachByCell(Cell cell, uint32_t flags) { return _cellClaims.ClaimEach(cell, flags); }

    /// Tells a search whether the tables are still its own.
    uint64_t generation = 0;
    CellExtent extent;
    /// By cell index. An entry counts only if that node of the current search lies on the cell.
    NodesByCell nodes;
    /// What a set of walkable cells was worked out from, apart from a walker's own footprint: the grid with its
    /// weights, the fence grid's clearances, and the class of clearances that give the same roomy cells.
    struct WalkableKey {
        const void* grid = nullptr;
        uint64_t gridEdition = 0;
        uint64_t fenceCellsEdition = 0;
        DetNumber above;
        DetNumber upTo;
        CellExtent extent;
        bool operator==(const WalkableKey&) const = default;
        /// The same cells but perhaps for the weights of another edition of the same grid.
        bool IsSameBut(const WalkableKey& other) const {
            return grid == other.grid && fenceCellsEdition == other.fenceCellsEdition && above == other.above &&
                   upTo == other.upTo && extent == other.extent;
        }
    };
    /// A set of walkable cells that outlasts a search, with the rectangle of a walker's footprint that was made free
    /// in it, which goes back to what the grids hold before it serves again.
    struct WalkableSet {
        WalkableCells cells;
        WalkableKey key;
        CellRect patched;
        uint64_t lastUse = 0;
    };
    /// Walkers of a few radii take turns in a crowd, so the sets of several are kept.
    std::array<WalkableSet, 6> walkableSets;
    uint64_t walkableUses = 0;

private:
    bool _claimsByCell = false;
    std::array<ClaimLines, 9> _claims;
    StampedClaims _cellClaims;
};

} // namespace Vesk

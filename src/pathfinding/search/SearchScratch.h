#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "pathfinding/grid/CellBits.h"
#include "pathfinding/search/NodesByCell.h"

#include <bit>
#include <span>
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
    /// `Test` as a number, 0 or 1, for tests that are combined without a branch.
    static uint64_t Bit(const uint64_t* line, int position) { return line[position >> 6] >> (position & 63) & 1; }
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
    /// What a line's flags in `lineStates` say: its stops are there, and, while a search runs, that the line is the
    /// destination's or one beside it. A scan takes its quick path on a line whose flags are `StopsReady` alone.
    enum LineState : uint8_t { StopsReady = 1, NearDest = 2 };

    PaddedLines rows;
    PaddedLines columns;
    /// North, east, south and west, with the flags of each line.
    std::array<PaddedLines, 4> stops;
    std::array<std::vector<uint8_t>, 4> lineStates;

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
    /// The lowest and highest lines written since the last reset; none when the lowest is above the highest.
    int lowest() const { return _lowest; }
    int highest() const { return _highest; }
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
///
/// The cells claimed in a round are also listed, in the order of their first claims, so that the claims of a round can
/// be read or kept without a look at every cell.
class StampedClaims {
public:
    void Reset(CellExtent extent) {
        // A word of another layout holds an older round, and so reads as unclaimed.
        _extent = extent;
        if (_words.size() < extent.count()) {
            _words.resize(extent.count());
            // Every claim writes the entry after the last listed cell, whether or not it is a first claim.
            _claimed.resize(extent.count() + 1);
        }
        if (_roundBits == LastRound << RoundShift) {
            std::ranges::fill(_words, 0);
            _roundBits = 0;
        }
        _roundBits += 1 << RoundShift;
        _claimedCount = 0;
    }

    /// False when the direction of this cell has been claimed before.
    bool Claim(Cell cell, int dir) { return ClaimAt(_extent.IndexOf(cell), dir); }

    /// `Claim` by the index of a cell in the extent. A claim that fails writes nothing.
    bool ClaimAt(size_t index, int dir) {
        uint16_t& word = _words[index];
        const uint32_t old = std::max<uint32_t>(word, _roundBits);
        if (old >> dir & 1)
            return false;
        const bool isFirst = word < _roundBits;
        word = static_cast<uint16_t>(old | uint32_t{1} << dir);
        _claimed[_claimedCount] = static_cast<uint32_t>(index);
        _claimedCount += isFirst;
        return true;
    }

    /// Claims the directions of a cell whose flags are given, in one write, and gives the flags of those that had
    /// been claimed before.
    uint32_t ClaimEach(Cell cell, uint32_t flags) { return ClaimEachAt(_extent.IndexOf(cell), flags); }

    /// `ClaimEach` by the index of a cell in the extent.
    uint32_t ClaimEachAt(size_t index, uint32_t flags) {
        // No word holds a later round than this one, so a word below the round's own bits is of an older round.
        uint16_t& word = _words[index];
        const bool isFirst = word < _roundBits;
        const uint32_t old = std::max<uint32_t>(word, _roundBits);
        word = static_cast<uint16_t>(old | flags);
        // Listed without a branch, which a first claim could not foretell.
        _claimed[_claimedCount] = static_cast<uint32_t>(index);
        _claimedCount += isFirst;
        return old & flags;
    }

    bool IsClaimed(Cell cell, int dir) const { return ClaimedAt(_extent.IndexOf(cell)) >> dir & 1; }

    /// Asks the cache for the word of a cell index that a claim will soon read.
    /// The index may lie off the extent, as a request for the cache never faults.
    void Prefetch(size_t index) const {
        __builtin_prefetch(
            reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(_words.data()) + index * sizeof(uint16_t)), 1);
    }

    /// The flags of the directions claimed at a cell index in this round.
    uint32_t ClaimedAt(size_t index) const {
        const uint32_t word = _words[index];
        return word >= _roundBits ? word & AllFlags : 0;
    }

    /// The indexes of the cells claimed in this round, each once.
    std::span<const uint32_t> claimedCells() const { return {_claimed.data(), _claimedCount}; }

private:
    static constexpr int RoundShift = 9;
    static constexpr uint32_t AllFlags = (1 << RoundShift) - 1;
    static constexpr uint32_t LastRound = (1 << (16 - RoundShift)) - 1;

    CellExtent _extent;
    std::vector<uint16_t> _words;
    /// The round, as it stands in a word. Of another width than a word, so that the store of a word cannot change it.
    uint32_t _roundBits = 0;
    /// Cell indexes, as grids have far fewer than 2^32 cells.
    std::vector<uint32_t> _claimed;
    size_t _claimedCount = 0;
};

class SearchTree;

/// The tables that a search needs for every cell. Searches run one at a time, so all finders share one set; starting
/// afresh costs the same on a map of any size. They hold the claims and the index of one search, its holder's: a
/// search that takes them has the holder save its claims first (`SearchTree::Begin`).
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
    /// Only the kind that the search uses is forgotten: nothing reads the other kind until a search that uses it
    /// resets it in turn, and the claims of a search that held the tables are saved before this.
    void Reset(CellExtent cells, bool claimsByCell) {
        extent = cells;
        _claimsByCell = claimsByCell;
        nodes.Reset();
        if (claimsByCell) {
            _cellClaims.Reset(cells);
            return;
        }
        for (int dir = 0; dir < std::ssize(_claims); ++dir)
            _claims[dir].Reset(cells, KindOf(dir));
    }

    /// The claims of a direction, when claims are kept in lines, for writing.
    ClaimLines& ClaimsOf(int dir) { return _claims[dir]; }
    const ClaimLines& ClaimsOf(int dir) const { return _claims[dir]; }
    bool claimsByCell() const { return _claimsByCell; }
    const StampedClaims& cellClaims() const { return _cellClaims; }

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

    /// The claims by cell, for a search that claims by the index of a cell in range.
    StampedClaims& cellClaims() { return _cellClaims; }

    /// The search whose claims and index these are, or null.
    SearchTree* holder = nullptr;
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

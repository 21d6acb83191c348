#pragma once

#include "pathfinding/grid/CellBits.h"

namespace Vesk {

/// Lines of flags that are all forgotten at once, and filled only when they are asked for. Each line has a word of
/// zeros before and after it, and there is a spare line on either side, so a scan may look one cell beyond any edge.
class LazyBitLines {
public:
    static bool Test(const uint64_t* line, int position) { return line[position >> 6] >> (position & 63) & 1; }
    static void Set(uint64_t* line, int position) { line[position >> 6] |= uint64_t{1} << (position & 63); }
    static void SetRange(uint64_t* line, int low, int high) {
        const uint64_t fromLow = ~uint64_t{0} << (low & 63), upToHigh = ~uint64_t{0} >> (63 - (high & 63));
        for (int word = low >> 6; word <= high >> 6; ++word)
            line[word] |= (word == low >> 6 ? fromLow : ~uint64_t{0}) & (word == high >> 6 ? upToHigh : ~uint64_t{0});
    }

    void Reset(CellExtent extent, LineKind kind) {
        const size_t lines = (kind == LineKind::Row ? extent.rows : extent.columns) + 2;
        _stride = CellBits::WordsFor(kind == LineKind::Row ? extent.columns : extent.rows) + 2;
        _stamps.resize(std::max(_stamps.size(), lines));
        _words.resize(std::max(_words.size(), lines * _stride));
        ++_generation;
    }

    /// On first use the line is zeroed and handed to `fill`.
    template <class Fill>
    uint64_t* Line(int index, Fill fill) {
        uint64_t* const line = &_words[(index + 1) * _stride + 1];
        if (_stamps[index + 1] != _generation) {
            _stamps[index + 1] = _generation;
            std::fill_n(line - 1, _stride, 0);
            fill(line);
        }
        return line;
    }

private:
    std::vector<uint64_t> _words;
    std::vector<uint64_t> _stamps;
    size_t _stride = 0;
    uint64_t _generation = 0;
};

/// Flags for the cells of many lines, which are all forgotten at once: each word knows which round it was set in, so
/// nothing is ever cleared. Suits flags that are read one at a time.
class StampedBits {
public:
    void Reset(size_t lines, int length) {
        _stride = CellBits::WordsFor(length);
        _words.resize(std::max(_words.size(), lines * _stride));
        ++_round;
    }

    bool Test(size_t line, int position) const {
        const Word& word = _words[line * _stride + (position >> 6)];
        return word.round == _round && (word.bits >> (position & 63) & 1);
    }

    /// Sets the flag, and says whether it was set already.
    bool Set(size_t line, int position) {
        Word& word = _words[line * _stride + (position >> 6)];
        if (word.round != _round)
            word = {0, _round};
        const uint64_t flag = uint64_t{1} << (position & 63);
        const bool wasSet = word.bits & flag;
        word.bits |= flag;
        return wasSet;
    }

private:
    struct Word {
        uint64_t bits = 0;
        uint64_t round = 0;
    };

    std::vector<Word> _words;
    size_t _stride = 0;
    uint64_t _round = 0;
};

/// For each cell, the directions in which it has been claimed, all forgotten at once like `StampedBits`. All the claims
/// of one cell share a word, which suits a search that claims a few directions of the cells it lands on.
class StampedClaims {
public:
    void Reset(CellExtent extent) {
        _stride = (extent.columns + CellsPerWord - 1) / CellsPerWord;
        _words.resize(std::max(_words.size(), extent.rows * _stride));
        ++_round;
    }

    /// False when the direction of this cell has been claimed before.
    bool Claim(Cell cell, int dir) {
        Word& word = _words[cell.y * _stride + cell.x / CellsPerWord];
        if (word.round != _round)
            word = {0, _round};
        const uint64_t flag = uint64_t{1} << (cell.x % CellsPerWord * 16 + dir);
        const bool wasClaimed = word.bits & flag;
        word.bits |= flag;
        return !wasClaimed;
    }

private:
    /// Sixteen bits a cell, of which directions 0 to 8 use nine.
    static constexpr int CellsPerWord = 4;

    struct Word {
        uint64_t bits = 0;
        uint64_t round = 0;
    };

    std::vector<Word> _words;
    size_t _stride = 0;
    uint64_t _round = 0;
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
        nodeOfCell.resize(std::max(nodeOfCell.size(), cells.count()));
        for (int dir = 0; dir < std::ssize(_claims); ++dir)
            _claims[dir].Reset(cells, KindOf(dir));
        _cellsWithNodes.Reset(cells.rows, cells.columns);
    }

    /// Whether `nodeOfCell` may name a node of this search, for a cell in range. Most cells have none, and these bits
    /// answer for them without a read far into that table.
    bool MayHaveNode(Cell cell) const { return _cellsWithNodes.Test(cell.y, cell.x); }
    void SetNodeOf(Cell cell, int node) {
        _cellsWithNodes.Set(cell.y, cell.x);
        nodeOfCell[extent.IndexOf(cell)] = node;
    }

    /// The cells of one line that have been scanned in a direction, when claims are kept in lines.
    uint64_t* Claims(int dir, int line) {
        return _claims[dir].Line(line, [](uint64_t*) {});
    }

    /// False when the cell is out of range, or has been claimed for this direction before.
    bool Claim(Cell cell, int dir) {
        if (!extent.Contains(cell))
            return false;
        if (_claimsByCell)
            return _cellClaims.Claim(cell, dir);
        const bool inRow = KindOf(dir) == LineKind::Row;
        uint64_t* const line = Claims(dir, inRow ? cell.y : cell.x);
        const int position = inRow ? cell.x : cell.y;
        const bool wasClaimed = LazyBitLines::Test(line, position);
        LazyBitLines::Set(line, position);
        return !wasClaimed;
    }

    /// `Claim` for a cell in range, when claims are kept by cell.
    bool ClaimByCell(Cell cell, int dir) { return _cellClaims.Claim(cell, dir); }

    /// Tells a search whether the tables are still its own.
    uint64_t generation = 0;
    CellExtent extent;
    /// Never cleared: an entry counts only if that node of the current search lies on the cell.
    std::vector<int> nodeOfCell;
    /// The walkable cells, far from the start and near it, by rows and by columns.
    LazyBitLines walkable[2][2];

private:
    bool _claimsByCell = false;
    std::array<LazyBitLines, 9> _claims;
    StampedClaims _cellClaims;
    StampedBits _cellsWithNodes;
};

} // namespace Vesk

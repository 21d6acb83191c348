#pragma once

#include "pathfinding/grid/Cell.h"

#include <vector>

namespace Vesk {

/// A row runs along x, and a column along y.
enum class LineKind { Row, Column };

/// A flag for each cell, kept both by rows and by columns so that a scan in any straight direction reads 64 cells at
/// once. The bits beyond the end of a line are 0.
class CellBits {
public:
    static constexpr int WordsFor(int length) { return (length + 63) / 64; }

    CellBits() = default;
    explicit CellBits(CellExtent extent)
        : _rowWords(WordsFor(extent.columns)), _columnWords(WordsFor(extent.rows)), _rows(_rowWords * extent.rows),
          _columns(_columnWords * extent.columns) {}

    void Flip(Cell cell) {
        _rows[cell.y * _rowWords + (cell.x >> 6)] ^= uint64_t{1} << (cell.x & 63);
        _columns[cell.x * _columnWords + (cell.y >> 6)] ^= uint64_t{1} << (cell.y & 63);
    }

    const uint64_t* Line(LineKind kind, int index) const {
        return kind == LineKind::Row ? &_rows[index * _rowWords] : &_columns[index * _columnWords];
    }
    uint64_t* Line(LineKind kind, int index) {
        return kind == LineKind::Row ? &_rows[index * _rowWords] : &_columns[index * _columnWords];
    }
    /// Words from one line to the next.
    size_t rowWords() const { return _rowWords; }

private:
    size_t _rowWords = 0;
    size_t _columnWords = 0;
    std::vector<uint64_t> _rows;
    std::vector<uint64_t> _columns;
};

} // namespace Vesk

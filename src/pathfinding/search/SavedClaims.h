#pragma once

#include "pathfinding/grid/Cell.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vesk {

class SearchScratch;

/// The claims of a finder's last search, and of its scripts' calls since, once another finder's search has taken the
/// shared tables. They stay readable and writable here until the finder searches again.
///
/// They are kept small: for claims kept in lines, the words of the lines that each direction wrote that are not zero;
/// for claims kept by cell, the cells that were claimed. A claim made here that the lines do not hold goes by cell.
class SavedClaims {
public:
    /// Forgets every claim, and takes the cells that later claims may name.
    void Clear(CellExtent extent);
    /// Takes a copy of the shared tables' claims.
    void Save(const SearchScratch& scratch);

    CellExtent extent() const { return _extent; }
    /// False when the cell is out of range, or has been claimed for this direction before.
    bool Claim(Cell cell, int dir);
    /// Whether a cell in range has been claimed for this direction, which claims nothing.
    bool IsClaimed(Cell cell, int dir) const;

private:
    bool IsInLines(Cell cell, int dir) const;
    /// The entry of a cell index among those claimed by cell, which is made if there is none.
    uint16_t& FlagsOf(uint32_t index);
    const uint16_t* FindFlags(uint32_t index) const;
    void SortCells() const;

    CellExtent _extent;
    /// The words of claims in lines that are not zero, by direction, line after line: a search leaves some one word
    /// in seven of its lines set, and a copy of these few costs less, and takes far less room, than one of the lines.
    /// A word is named by its line and its place in the line.
    std::vector<uint32_t> _wordKeys;
    std::vector<uint64_t> _words;
    /// By direction, where its words begin; the last entry is where they end.
    std::array<uint32_t, 10> _firstWords{};
    /// Words in a line, by kind of line.
    int _lineWords[2] = {};
    /// Cell indexes with the flags of their directions.
    mutable std::vector<std::pair<uint32_t, uint16_t>> _cells;
    /// Saved cells come in the order of their first claims, and are sorted when a script first looks.
    mutable bool _isSorted = true;
};

} // namespace Vesk

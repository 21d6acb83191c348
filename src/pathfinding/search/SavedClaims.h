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
/// They are kept as small as the shared tables allow: for claims kept in lines, the lines that each direction wrote;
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
    /// By direction, the lines copied: the first, how many, and where the copy begins in `_words`.
    struct Lines {
        int lowest = 0;
        int count = 0;
        size_t first = 0;
    };
    std::array<Lines, 9> _lines{};
    /// The lines as they were, with the words between them, so that a line follows the one before at the stride of
    /// its kind. A search claims the lines of a small region, a few kilobytes, and a plain copy of them costs less
    /// than picking out their words that are not zero.
    std::vector<uint64_t> _words;
    int _strides[2] = {};
    /// Cell indexes with the flags of their directions.
    mutable std::vector<std::pair<uint32_t, uint16_t>> _cells;
    /// Saved cells come in the order of their first claims, and are sorted when a script first looks.
    mutable bool _isSorted = true;
};

} // namespace Vesk

#include "pathfinding/search/SavedClaims.h"

#include "pathfinding/search/SearchScratch.h"

#include <algorithm>

namespace Vesk {

void SavedClaims::Clear(CellExtent extent) {
    _extent = extent;
    _lines = {};
    _cells.clear();
    _isSorted = true;
}

void SavedClaims::Save(const SearchScratch& scratch) {
    Clear(scratch.extent);
    if (scratch.claimsByCell()) {
        const StampedClaims& claims = scratch.cellClaims();
        for (const uint32_t index : claims.claimedCells())
            _cells.emplace_back(index, static_cast<uint16_t>(claims.FlagsAt(index)));
        _isSorted = false;
        return;
    }
    size_t words = 0;
    for (int dir = 0; dir < std::ssize(_lines); ++dir) {
        const ClaimLines& claims = scratch.ClaimsOf(dir);
        if (claims.lowest() > claims.highest())
            continue;
        const int kind = static_cast<int>(SearchScratch::KindOf(dir));
        _strides[kind] = static_cast<int>(claims.Line(1) - claims.Line(0));
        _lines[dir] = {claims.lowest(), claims.highest() - claims.lowest() + 1, words};
        words += static_cast<size_t>(_lines[dir].count) * _strides[kind];
    }
    // The words keep the size of the largest save, and only the lines name those in use.
    if (_words.size() < words)
        _words.resize(words);
    for (int dir = 0; dir < std::ssize(_lines); ++dir)
        if (const Lines& lines = _lines[dir]; lines.count > 0) {
            const int stride = _strides[static_cast<int>(SearchScratch::KindOf(dir))];
            std::copy_n(scratch.ClaimsOf(dir).Line(lines.lowest), static_cast<size_t>(lines.count) * stride,
                        &_words[lines.first]);
        }
}

bool SavedClaims::IsInLines(Cell cell, int dir) const {
    const Lines& lines = _lines[dir];
    const bool inRow = SearchScratch::KindOf(dir) == LineKind::Row;
    const int line = (inRow ? cell.y : cell.x) - lines.lowest, position = inRow ? cell.x : cell.y;
    if (line < 0 || line >= lines.count)
        return false;
    return PaddedLines::Test(&_words[lines.first + static_cast<size_t>(line) * _strides[!inRow]], position);
}

void SavedClaims::SortCells() const {
    if (!_isSorted)
        std::ranges::sort(_cells);
    _isSorted = true;
}

const uint16_t* SavedClaims::FindFlags(uint32_t index) const {
    SortCells();
    const auto found = std::ranges::lower_bound(_cells, index, {}, &std::pair<uint32_t, uint16_t>::first);
    return found != _cells.end() && found->first == index ? &found->second : nullptr;
}

uint16_t& SavedClaims::FlagsOf(uint32_t index) {
    SortCells();
    const auto found = std::ranges::lower_bound(_cells, index, {}, &std::pair<uint32_t, uint16_t>::first);
    if (found != _cells.end() && found->first == index)
        return found->second;
    return _cells.insert(found, {index, 0})->second;
}

bool SavedClaims::IsClaimed(Cell cell, int dir) const {
    if (IsInLines(cell, dir))
        return true;
    const uint16_t* const flags = FindFlags(static_cast<uint32_t>(_extent.IndexOf(cell)));
    return flags && (*flags >> dir & 1);
}

bool SavedClaims::Claim(Cell cell, int dir) {
    if (!_extent.Contains(cell) || IsInLines(cell, dir))
        return false;
    uint16_t& flags = FlagsOf(static_cast<uint32_t>(_extent.IndexOf(cell)));
    const bool wasClaimed = flags >> dir & 1;
    flags |= static_cast<uint16_t>(1 << dir);
    return !wasClaimed;
}

} // namespace Vesk

/*
 * Keeps a copy of one search's claims that can be queried and added to by cell and direction.
 * `Save` starts from `Clear`, then fills either the list of flagged cells or the per-direction
 * runs of line words, depending on how the scratch holds its claims. Lookups try the line words
 * first and then the cells, while new claims are written to the cells alone.
 */
#include "pathfinding/search/SavedClaims.h"

#include "pathfinding/search/SearchScratch.h"

#include <algorithm>

namespace Vesk {

void SavedClaims::Clear(CellExtent extent) {
    _extent = extent;
    // With every range empty, `IsInLines` finds nothing, although `_wordKeys` and `_words` still
    // hold the words of the last save.
    _firstWords = {};
    _cells.clear();
    _isSorted = true;
}

void SavedClaims::Save(const SearchScratch& scratch) {
    Clear(scratch.extent);
    if (scratch.claimsByCell()) {
        const StampedClaims& claims = scratch.cellClaims();
        for (const uint32_t index : claims.claimedCells())
            _cells.emplace_back(index, static_cast<uint16_t>(claims.ClaimedAt(index)));
        _isSorted = false;
        return;
    }
    _lineWords[static_cast<int>(LineKind::Row)] = CellBits::WordsFor(_extent.columns);
    _lineWords[static_cast<int>(LineKind::Column)] = CellBits::WordsFor(_extent.rows);
    // An upper bound on the words kept, so the copy loop needs no check of the buffers' size.
    size_t scanned = 0;
    for (int dir = 0; dir < 9; ++dir)
        if (const ClaimLines& claims = scratch.ClaimsOf(dir); claims.lowest() <= claims.highest())
            scanned += static_cast<size_t>(claims.highest() - claims.lowest() + 1) *
                       _lineWords[static_cast<int>(SearchScratch::KindOf(dir))];

    // The words are gathered in a buffer that all finders share, which stays in the cache, and the finder keeps a
    // copy of those that are not zero. Every word is written at the end of the buffer, and kept only when it is not
    // zero, which costs no branch.
    static std::vector<uint32_t> gatheredKeys;
    static std::vector<uint64_t> gatheredWords;
    if (gatheredWords.size() < scanned + 1) {
        gatheredKeys.resize(scanned + 1);
        gatheredWords.resize(scanned + 1);
    }
    uint32_t* const keys = gatheredKeys.data();
    uint64_t* const words = gatheredWords.data();
    uint32_t kept = 0;
    for (int dir = 0; dir < 9; ++dir) {
        _firstWords[dir] = kept;
        const ClaimLines& claims = scratch.ClaimsOf(dir);
        const int lineWords = _lineWords[static_cast<int>(SearchScratch::KindOf(dir))];
        for (int line = claims.lowest(); line <= claims.highest(); ++line) {
            const uint64_t* const source = claims.Line(line);
            for (int word = 0; word < lineWords; ++word) {
                // Keys rise within a direction, as lines and words are visited in order, which the
                // binary search in `IsInLines` needs.
                keys[kept] = static_cast<uint32_t>(line * lineWords + word);
                words[kept] = source[word];
                kept += source[word] != 0;
            }
        }
    }
    _firstWords[9] = kept;
    _wordKeys.assign(keys, keys + kept);
    _words.assign(words, words + kept);
}

bool SavedClaims::IsInLines(Cell cell, int dir) const {
    const bool inRow = SearchScratch::KindOf(dir) == LineKind::Row;
    const int line = inRow ? cell.y : cell.x, position = inRow ? cell.x : cell.y;
    // With 3 words to a row, cell (130, 5) gives key 5 * 3 + 2 = 17 and bit 130 & 63 = 2. `!inRow`
    // picks the width that `Save` used only while `LineKind` numbers rows 0 and columns 1.
    const uint32_t key = static_cast<uint32_t>(line * _lineWords[!inRow] + (position >> 6));
    const uint32_t* const first = _wordKeys.data() + _firstWords[dir];
    const uint32_t* const last = _wordKeys.data() + _firstWords[dir + 1];
    const uint32_t* const found = std::lower_bound(first, last, key);
    return found != last && *found == key && (_words[found - _wordKeys.data()] >> (position & 63) & 1);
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
    // Inserting at the lower bound keeps the list sorted, so `_isSorted` stays true. It may move
    // entries, so a reference from an earlier call does not outlast it.
    return _cells.insert(found, {index, 0})->second;
}

bool SavedClaims::IsClaimed(Cell cell, int dir) const {
    if (IsInLines(cell, dir))
        return true;
    const uint16_t* const flags = FindFlags(static_cast<uint32_t>(_extent.IndexOf(cell)));
    return flags && (*flags >> dir & 1);
}

bool SavedClaims::Claim(Cell cell, int dir) {
    // The range test comes first, because a position past a line's end could give the key of a
    // word in the next line.
    if (!_extent.Contains(cell) || IsInLines(cell, dir))
        return false;
    uint16_t& flags = FlagsOf(static_cast<uint32_t>(_extent.IndexOf(cell)));
    // The entry may exist for other directions alone: flags 8 (direction 3) give false for
    // direction 1, then become 10, and the claim succeeds.
    const bool wasClaimed = flags >> dir & 1;
    flags |= static_cast<uint16_t>(1 << dir);
    return !wasClaimed;
}

} // namespace Vesk

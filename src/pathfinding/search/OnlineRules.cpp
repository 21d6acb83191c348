#include "pathfinding/search/OnlineRules.h"

#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/search/JPSFinder.h"

#include <bit>
#include <cstring>

namespace Vesk {

using namespace Compass;

namespace {

/// How many steps of a cost can be added to `cost` while it stays below `limit`.
int StepsBelow(DetNumber limit, DetNumber cost, DetNumber step) {
    return limit <= cost
               ? 0
               : static_cast<int>(std::min<int64_t>((limit.numer() - cost.numer() - 1) / step.numer(), 1 << 30));
}

/// Claims a cell for a direction in a line of claims, and says whether it was free.
bool ClaimAt(uint64_t* line, int position) {
    uint64_t& word = line[position >> 6];
    const uint64_t bit = uint64_t{1} << (position & 63);
    const bool wasFree = (word & bit) == 0;
    word |= bit;
    return wasFree;
}

/// What a straight scan looks at: the walkable cells of its line and of the two beside it.
struct Corridor {
    const uint64_t* left;
    const uint64_t* middle;
    const uint64_t* right;
};

/// Two words of a line, worked on at once: the compiler's own vectors, which every target has.
using WordPair = uint64_t __attribute__((vector_size(16)));

WordPair LoadPair(const uint64_t* words) {
    WordPair pair;
    std::memcpy(&pair, words, sizeof pair);
    return pair;
}

/// The cells of a line, from the word before its first to the word after its last, at which a scan in the direction
/// of `Sign` along the line must stop to look, two words at a time. An odd count of words writes one more, the word
/// before the next line: that word, like the one it follows, has no walkable cells in the middle of its corridor, so
/// both hold a stop at every cell, whichever line they are worked out for.
template <int Sign>
void WriteStops(Corridor corridor, uint64_t* stops, int words) {
    for (int word = -1; word <= words; word += 2) {
        // The cells ahead of each cell: from the same word and the next, or the one before.
        const auto ahead = [&](const uint64_t* line, WordPair cells) {
            const WordPair beyond = LoadPair(line + word + Sign);
            return Sign > 0 ? cells >> 1 | beyond << 63 : cells << 1 | beyond >> 63;
        };
        const WordPair left = LoadPair(corridor.left + word), middle = LoadPair(corridor.middle + word),
                       right = LoadPair(corridor.right + word);
        const WordPair cellStops = ~(middle & ahead(corridor.middle, middle)) | (ahead(corridor.left, left) & ~left) |
                                   (ahead(corridor.right, right) & ~right);
        std::memcpy(stops + word, &cellStops, sizeof cellStops);
    }
}

/// The first position from `from` on at which a scan might end: a stop, or a claimed cell. The edge of the grid is
/// always one.
template <int Sign>
int NextEvent(const uint64_t* stops, const uint64_t* claims, int from) {
    int word = from >> 6;
    uint64_t events =
        (stops[word] | claims[word]) & (Sign > 0 ? ~uint64_t{0} << (from & 63) : ~uint64_t{0} >> (63 - (from & 63)));
    while (events == 0) {
        word += Sign;
        events = stops[word] | claims[word];
    }
    return word * 64 + (Sign > 0 ? std::countr_zero(events) : 63 - std::countl_zero(events));
}

} // namespace

OnlineRules::OnlineRules(const JPSFinder& finder, SearchTree& tree, DetNumber fLimit)
    : _finder(finder), _tree(tree), _roomyCells(finder._fenceGrid->CellsWithClearance(finder._clearance)),
      _unweightedCells(finder._grid->unweightedCells()), _fLimit(fLimit),
      // Both are usually the same agent's, and one set of cells then serves the whole search.
      _nearCost(finder.Walker(true) == finder.Walker(false) ? DetNumber::zero() : JPSDefine::overDistance),
      _nearest{.distance = Cell::Manhattan(tree.start(), tree.dest())} {
    WalkableCells* const far = &PrepareWalkable(false, nullptr);
    WalkableCells* const near = _nearCost != DetNumber::zero() ? &PrepareWalkable(true, far) : far;
    for (const bool isNear : {false, true}) {
        WalkableCells& cells = isNear ? *near : *far;
        _walkable[isNear][static_cast<int>(LineKind::Row)] = cells.rows.View().base;
        _walkable[isNear][static_cast<int>(LineKind::Column)] = cells.columns.View().base;
        for (int index = 0; index < std::ssize(cells.stops); ++index) {
            _stops[isNear][index] = cells.stops[index].View().base;
            _lineStates[isNear][index] = cells.lineStates[index].data();
        }
        _strides[static_cast<int>(LineKind::Row)] = cells.rows.View().stride;
        _strides[static_cast<int>(LineKind::Column)] = cells.columns.View().stride;
    }
    for (int dir = 0; dir < std::ssize(_claims); ++dir)
        _claims[dir] = _scratch.ClaimsOf(dir).View().base;
    MarkLinesNearDest(true);
}

void OnlineRules::MarkLinesNearDest(bool isMarked) {
    // A scan on one of these looks at the cells around the destination, which only the general loop does.
    for (const int dir : {North, East, South, West}) {
        const bool isRow = SearchScratch::KindOf(dir) == LineKind::Row;
        // A destination may lie far off the grid, and then marks nothing.
        const int64_t lines = isRow ? _extent.rows : _extent.columns, destLine = isRow ? _dest.y : _dest.x;
        uint8_t* const states = _lineStates[false][WalkableCells::StopsIndex(dir)];
        for (int64_t line = std::max<int64_t>(destLine - 1, 0); line <= std::min(destLine + 1, lines - 1); ++line)
            states[line] = isMarked ? states[line] | WalkableCells::NearDest : states[line] & ~WalkableCells::NearDest;
    }
}

OnlineRules::~OnlineRules() {
    MarkLinesNearDest(false);
    const int lowRow = std::max(_claimedRows[0], 0), highRow = std::min(_claimedRows[1], _extent.rows - 1);
    const int lowColumn = std::max(_claimedColumns[0], 0),
              highColumn = std::min(_claimedColumns[1], _extent.columns - 1);
    // No scan claims a cell without a direction.
    for (int dir = NorthWest; dir < std::ssize(_claims); ++dir)
        if (SearchScratch::KindOf(dir) == LineKind::Row ? lowRow <= highRow : lowColumn <= highColumn)
            _scratch.ClaimsOf(dir).NoteWritten(SearchScratch::KindOf(dir) == LineKind::Row ? lowRow : lowColumn,
                                               SearchScratch::KindOf(dir) == LineKind::Row ? highRow : highColumn);
}

WalkableCells& OnlineRules::PrepareWalkable(bool isNear, const WalkableCells* other) {
    const CellExtent extent = _scratch.extent;
    const JPSAgent* const walker = _finder.Walker(isNear);
    const CellRect own = walker ? walker->footprint().ClippedTo(extent) : CellRect{};
    const JPSGrid& grid = *_finder._grid;
    const auto [above, upTo] = _finder._fenceGrid->ClearanceClassOf(_finder._clearance);
    const SearchScratch::WalkableKey key{&grid, grid.edition(), _finder._fenceGrid->cellsEdition(),
                                         above, upTo,           extent};
    const auto isEmpty = [](CellRect rect) { return rect.low.x > rect.high.x || rect.low.y > rect.high.y; };

    // The set made for these grids, else one made for an earlier edition of the grid, else the one used longest ago.
    auto& sets = _scratch.walkableSets;
    SearchScratch::WalkableSet* chosen = nullptr;
    for (const bool exact : {true, false})
        for (SearchScratch::WalkableSet& set : sets)
            if (!chosen && &set.cells != other && (exact ? set.key == key : set.key.IsSameBut(key)))
                chosen = &set;
    if (!chosen)
        chosen = &*std::ranges::min_element(sets, {}, [&](const SearchScratch::WalkableSet& set) {
            return &set.cells == other ? UINT64_MAX : set.lastUse;
        });
    chosen->lastUse = ++_scratch.walkableUses;
    WalkableCells& cells = chosen->cells;
    if (chosen->key == key && isEmpty(chosen->patched) && isEmpty(own))
        return cells;

    // Which lines' stops no longer hold once the cells of a rectangle change: those through it and beside it. A
    // rectangle is mostly a cell or a footprint, whose few flags are cleared one by one.
    const auto forgetStopsAround = [&](CellRect changed) {
        for (const int dir : {North, East, South, West}) {
            const bool isRow = SearchScratch::KindOf(dir) == LineKind::Row;
            std::vector<uint8_t>& states = cells.lineStates[WalkableCells::StopsIndex(dir)];
            const int low = std::max((isRow ? changed.low.y : changed.low.x) - 1, 0);
            const int high =
                std::min((isRow ? changed.high.y : changed.high.x) + 1, static_cast<int>(states.size()) - 1);
            for (int line = low; line <= high; ++line)
                states[line] = 0;
        }
    };
    // Where the lines are, read once rather than for every cell: a store of a word could otherwise change them, as
    // far as the compiler knows. They are found once the set has lines, and again after it is made anew.
    LineView rows, columns;
    const auto findLines = [&] {
        rows = cells.rows.View();
        columns = cells.columns.View();
    };
    const auto setCell = [&](Cell cell, bool isFree) {
        uint64_t& row = rows.base[ptrdiff_t{cell.y} * rows.stride + (cell.x >> 6)];
        if ((row >> (cell.x & 63) & 1) != isFree) {
            row ^= uint64_t{1} << (cell.x & 63);
            columns.base[ptrdiff_t{cell.x} * columns.stride + (cell.y >> 6)] ^= uint64_t{1} << (cell.y & 63);
        }
    };
    // The words of the lines through a rectangle go back to what the grids hold, with no footprint free, whatever
    // the set held: the row and the column of a cell are worked out apart, and agree again.
    const auto makeBare = [&](CellRect rect) {
        const auto bareWords = [&](LineKind kind, LineView view, int line, int low, int high) {
            const uint64_t* const roomy = _roomyCells.Line(kind, line);
            const uint64_t* const unweighted = _unweightedCells.Line(kind, line);
            uint64_t* const words = view.base + ptrdiff_t{line} * view.stride;
            for (int word = low >> 6; word <= high >> 6; ++word)
                words[word] = roomy[word] & unweighted[word];
        };
        for (int y = rect.low.y; y <= rect.high.y; ++y)
            bareWords(LineKind::Row, rows, y, rect.low.x, rect.high.x);
        for (int x = rect.low.x; x <= rect.high.x; ++x)
            bareWords(LineKind::Column, columns, x, rect.low.y, rect.high.y);
    };
    // A grid whose weights changed in a few rectangles since tells which, and only the words of the lines through
    // them are worked out again, from the grids alone: a cell of the last walker's footprint that this makes bare
    // again is bare in any case below. A crowd changes hundreds of cells between two searches, so the stops of every
    // line are then worked out again on first use, rather than those around each rectangle. Past some count of lines
    // to work out, the set is made anew, which reads every word once.
    const auto replay = [&] {
        const std::optional<std::span<const JPSGrid::WeightChange>> changes =
            grid.ChangesSince(chosen->key.gridEdition);
        if (!changes)
            return false;
        int64_t lines = 0;
        const int64_t mostLines = (int64_t{extent.rows} + extent.columns) / 2;
        for (const JPSGrid::WeightChange& change : *changes) {
            const CellRect rect = change.cells;
            lines += int64_t{rect.high.x} - rect.low.x + rect.high.y - rect.low.y + 2;
            if (lines > mostLines)
                return false;
        }
        findLines();
        for (const JPSGrid::WeightChange& change : *changes)
            makeBare(change.cells.ClippedTo(extent));
        return true;
    };
    const bool isReplayed = chosen->key != key && chosen->key.IsSameBut(key) && replay();
    if (isReplayed)
        for (std::vector<uint8_t>& states : cells.lineStates)
            std::ranges::fill(states, 0);
    if (chosen->key != key && !isReplayed) {
        for (const LineKind kind : {LineKind::Row, LineKind::Column}) {
            const bool isRow = kind == LineKind::Row;
            const int lines = isRow ? extent.rows : extent.columns;
            PaddedLines& padded = isRow ? cells.rows : cells.columns;
            padded.Reset(lines, isRow ? extent.columns : extent.rows);
            // The three tables never overlap, which the compiler is told, so that it needs no tests of it.
            const auto both = [](uint64_t* __restrict line, const uint64_t* __restrict roomy,
                                 const uint64_t* __restrict unweighted, int words) {
                for (int word = 0; word < words; ++word)
                    line[word] = roomy[word] & unweighted[word];
            };
            const int words = padded.words();
            for (int index = 0; index < lines; ++index)
                both(padded.Line(index), _roomyCells.Line(kind, index), _unweightedCells.Line(kind, index), words);
        }
        for (const int dir : {North, East, South, West}) {
            const bool isRow = SearchScratch::KindOf(dir) == LineKind::Row;
            const int lines = isRow ? extent.rows : extent.columns;
            cells.stops[WalkableCells::StopsIndex(dir)].Reset(lines, isRow ? extent.columns : extent.rows);
            cells.lineStates[WalkableCells::StopsIndex(dir)].assign(lines, 0);
        }
        chosen->patched = {};
    }
    chosen->key = key;
    findLines();

    // The last walker's footprint goes back to what the grids hold, and this one's is made free.
    if (const CellRect patched = std::exchange(chosen->patched, {}); !isEmpty(patched)) {
        makeBare(patched);
        forgetStopsAround(patched);
    }
    if (!isEmpty(own)) {
        // `CanStandOn` for cells of the grids' shared extent and of the walker's own footprint: roomy, and free or
        // weighted by the walker alone.
        for (int x = own.low.x; x <= own.high.x; ++x)
            for (int y = own.low.y; y <= own.high.y; ++y)
                if (PaddedLines::Test(_roomyCells.Line(LineKind::Row, y), x) &&
                    (PaddedLines::Test(_unweightedCells.Line(LineKind::Row, y), x) ||
                     walker->InMyStacle(x, y, grid.WeightAt({x, y}))))
                    setCell({x, y}, true);
        forgetStopsAround(own);
        chosen->patched = own;
    }
    return cells;
}

int OnlineRules::MakeNearestNode() {
    if (_nearest.parent == SearchTree::NoNode)
        return SearchTree::StartNode;
    const auto [turn, diagonalDir] = _nearest.origin;
    const int parent = diagonalDir == None ? _nearest.parent : _tree.Extend(turn, diagonalDir, _nearest.parent);
    return _tree.Extend(_nearest.cell, _nearest.dir, parent);
}

void OnlineRules::FindJumpPoint(int root) {
    _root = root;
    const DetNumber cost = _tree[root].cost;
    _affordableSteps = StepsBelow(_fLimit, cost, DetNumber::one());
    _nearSteps = StepsBelow(_nearCost, cost, DetNumber::one());
    _affordableDiagonals = StepsBelow(_fLimit, cost, SearchTree::DiagonalCost);
    _nearDiagonals = StepsBelow(_nearCost, cost, SearchTree::DiagonalCost);
    // Every scan from here claims cells in the lines through the root, or in those between it and where it ends.
    NoteClaimed(_tree[root].cell);

    const bool hasNear = _nearCost != DetNumber::zero();
    if (const int dir = _tree[root].dir; dir == None) {
        for (const int first : {North, East, South, West, NorthWest, NorthEast, SouthEast, SouthWest})
            if ((hasNear ? Scan<true>(first) : Scan<false>(first)) && _tree.destNode() != SearchTree::NoNode)
                return;
    } else {
        WithDirection(dir, [&](auto constant) {
            constexpr int RootDir = decltype(constant)::value;
            hasNear ? ScanAlong<RootDir, true>() : ScanAlong<RootDir, false>();
        });
    }
}

template <bool HasNear>
bool OnlineRules::Scan(int dir) {
    return WithDirection(dir, [&](auto constant) { return Scan<decltype(constant)::value, HasNear>(); });
}

template <int Dir, bool HasNear>
bool OnlineRules::Scan() {
    if constexpr (IsDiagonal(Dir))
        return FindDiagonalPoint<Dir, HasNear>();
    else
        return _extent.Contains(_tree[_root].cell + Steps[Dir]) && FindStraightPoint<Dir, HasNear>({_tree[_root].cell});
}

template <int RootDir, bool HasNear>
void OnlineRules::ScanAlong() {
    const auto untilDest = [&]<int... Dirs>(std::integer_sequence<int, Dirs...>) {
        ((Scan<Dirs, HasNear>() && _tree.destNode() != SearchTree::NoNode) || ...);
    };
    if constexpr (IsDiagonal(RootDir))
        untilDest(std::integer_sequence<int, Turn(RootDir, -1), Turn(RootDir, 1), RootDir, Turn(RootDir, -2),
                                        Turn(RootDir, 2)>{});
    else
        untilDest(std::integer_sequence<int, RootDir, Turn(RootDir, -1), Turn(RootDir, 1)>{});
}

template <int Dir>
void OnlineRules::MakeStops(bool isNear, int line) {
    constexpr LineKind Kind = SearchScratch::KindOf(Dir);
    constexpr int K = static_cast<int>(Kind);
    constexpr int Sign = Steps[Dir].x + Steps[Dir].y;
    const ptrdiff_t stride = _strides[K], offset = line * stride;
    const uint64_t* const middle = _walkable[isNear][K] + offset;
    uint64_t* const stops = _stops[isNear][WalkableCells::StopsIndex(Dir)] + offset;
    WriteStops<Sign>({middle - stride, middle, middle + stride}, stops,
                     CellBits::WordsFor(Kind == LineKind::Row ? _extent.columns : _extent.rows));
    _lineStates[isNear][WalkableCells::StopsIndex(Dir)][line] |= WalkableCells::StopsReady;
}

template <int Dir, bool HasNear>
bool OnlineRules::FindStraightPointSlowly(Origin origin) {
    constexpr LineKind Kind = SearchScratch::KindOf(Dir);
    constexpr int K = static_cast<int>(Kind), S = WalkableCells::StopsIndex(Dir);
    constexpr int Sign = Steps[Dir].x + Steps[Dir].y;
    // Swaps between (x, y) and (position on the line, line).
    const auto oriented = [](Cell cell) { return Kind == LineKind::Row ? cell : Cell{cell.y, cell.x}; };
    // The nearer of two positions ahead.
    const auto nearer = [](int a, int b) { return Sign > 0 ? std::min(a, b) : std::max(a, b); };

    const auto [start, line] = oriented(origin.cell);
    const auto [destAt, destLine] = oriented(_dest);
    const int destGap = destLine - line;
    const int64_t destLineDistance = std::abs(int64_t{destGap});
    // The scan halts on the destination, or one step short of it on a line beside it, to look there.
    const int destStop = destGap == 0 ? destAt : destGap == 1 || destGap == -1 ? destAt - Sign : start;
    const int limitAt = start + Sign * _affordableSteps;
    const ptrdiff_t stride = _strides[K], offset = line * stride;
    uint64_t* const claims = _claims[Dir] + offset;

    // Each round passes over the cells at which nothing can happen, and examines the one after them. Only a change
    // between the walker near the start and far from it, or the destination, makes more than one.
    for (int examined = start; examined != limitAt;) {
        const bool isNear = HasNear && (examined - start) * Sign < _nearSteps;
        const uint64_t* const middle = _walkable[isNear][K] + offset;
        uint64_t* const stops = _stops[isNear][S] + offset;
        if (!(_lineStates[isNear][S][line] & WalkableCells::StopsReady)) [[unlikely]]
            MakeStops<Dir>(isNear, line);
        const int first = examined + Sign;
        int at = nearer(NextEvent<Sign>(stops, claims, first), limitAt);
        if (isNear)
            at = nearer(at, start + Sign * _nearSteps);
        if ((destStop - first) * Sign >= 0)
            at = nearer(at, destStop);

        const bool isOpen = !PaddedLines::Test(claims, at) && PaddedLines::Test(middle, at);
        const bool isDest = destGap == 0 && at == destAt;
        const int low = std::min(first, at), high = std::max(first, at);
        PaddedLines::SetRange(claims, low, high);
        // Of the cells entered, the one nearest the destination is where the destination's position is, or an end.
        if (const int last = isOpen && !isDest ? at : at - Sign; last != examined) {
            const int lowest = std::min(first, last), highest = std::max(first, last);
            const int nearest = std::clamp(destAt, lowest, highest);
            FindNearest(std::abs(int64_t{nearest} - destAt) + destLineDistance, oriented({nearest, line}), Dir, origin);
        }
        if (!isOpen || (!isDest && !PaddedLines::Test(middle, at + Sign)))
            return false;

        const auto forcesTurn = [&](const uint64_t* side, int sideGap) {
            return PaddedLines::Test(side, at + Sign) &&
                   (!PaddedLines::Test(side, at) || (destGap == sideGap && at + Sign == destAt));
        };
        if (isDest || forcesTurn(middle - stride, -1) || forcesTurn(middle + stride, 1)) {
            const int parent = origin.diagonalDir == None ? _root : _tree.Add(origin.cell, origin.diagonalDir, _root);
            _tree.Add(oriented({at, line}), Dir, parent);
            return true;
        }
        examined = at;
    }
    return false;
}

template <int Dir, bool HasNear>
bool OnlineRules::FindStraightPoint(Origin origin) {
    constexpr LineKind Kind = SearchScratch::KindOf(Dir);
    constexpr int K = static_cast<int>(Kind), S = WalkableCells::StopsIndex(Dir);
    constexpr int Sign = Steps[Dir].x + Steps[Dir].y;
    if constexpr (HasNear) {
        return FindStraightPointSlowly<Dir, HasNear>(origin);
    } else {
        const auto oriented = [](Cell cell) { return Kind == LineKind::Row ? cell : Cell{cell.y, cell.x}; };
        const auto [start, line] = oriented(origin.cell);
        if (_lineStates[false][S][line] != WalkableCells::StopsReady) [[unlikely]]
            return FindStraightPointOnNewLine<Dir>(origin);
        const ptrdiff_t offset = line * _strides[K];
        const uint64_t* const stops = _stops[false][S] + offset;
        uint64_t* const claims = _claims[Dir] + offset;
        // Mostly the scan ends at the first stop or claim within the word of its first cell, which is looked at alone:
        // every cell it enters then lies in that word, from the first cell to where it ends.
        const int first = start + Sign;
        const int word = first >> 6;
        const uint64_t fromFirst = Sign > 0 ? ~uint64_t{0} << (first & 63) : ~uint64_t{0} >> (63 - (first & 63));
        const uint64_t claimed = claims[word];
        const uint64_t events = (stops[word] | claimed) & fromFirst;
        if (events == 0) [[unlikely]]
            return FindStraightPointFar<Dir>(origin, word);
        const int bit = Sign > 0 ? std::countr_zero(events) : 63 - std::countl_zero(events);
        const int at = word * 64 + bit;
        if ((at - start) * Sign > _affordableSteps) [[unlikely]]
            return FindStraightPointToLimit<Dir>(origin);

        const uint64_t* const middle = _walkable[false][K] + offset;
        // Whether the scan ends on a cell it enters, and whether that is a jump point, are worked out as numbers: the
        // map makes the first hard to foretell, and the second is rare.
        // The cells ahead are read from the same word and the one beyond it, whose places do not hang on where the
        // scan ends, so that their loads need not wait for the stops'.
        const uint64_t ahead =
            Sign > 0 ? middle[word] >> 1 | middle[word + 1] << 63 : middle[word] << 1 | middle[word - 1] >> 63;
        const uint64_t isOpen = (~claimed & middle[word]) >> bit & 1;
        const uint64_t isJump = isOpen & ahead >> bit;
        // The cells from the first one to where the scan ends, both included.
        claims[word] = claimed | (Sign > 0 ? fromFirst & (events ^ (events - 1)) : fromFirst & ~uint64_t{0} << bit);
        // Of the cells entered, from the first to the last, the one nearest the destination is where the
        // destination's position is, or an end. It is worked out without a branch, and taken only when it is nearer
        // than the best so far: on most scans the test fails, and is then the only one.
        const int last = at - Sign * static_cast<int>(isOpen ^ 1);
        const auto [destAt, destLine] = oriented(_dest);
        const int nearest =
            Sign > 0 ? std::min(std::max(destAt, first), last) : std::min(std::max(destAt, last), first);
        const uint64_t isNearer =
            last != start &&
            std::abs(int64_t{nearest} - destAt) + std::abs(int64_t{destLine} - line) < _nearest.distance;
        // Both are rare, and are handed on so that this path calls nothing and needs few registers.
        if ((isJump | isNearer) == 0) [[likely]]
            return false;
        return EndStraightScan<Dir>(origin, at, nearest, static_cast<int>(isJump | isNearer << 1));
    }
}

template <int Dir>
bool OnlineRules::EndStraightScan(Origin origin, int at, int nearest, int ends) {
    constexpr LineKind Kind = SearchScratch::KindOf(Dir);
    const auto oriented = [](Cell cell) { return Kind == LineKind::Row ? cell : Cell{cell.y, cell.x}; };
    const auto [start, line] = oriented(origin.cell);
    if (ends & 2) {
        const auto [destAt, destLine] = oriented(_dest);
        FindNearest(std::abs(int64_t{nearest} - destAt) + std::abs(int64_t{destLine} - line), oriented({nearest, line}),
                    Dir, origin);
    }
    const bool isJump = ends & 1;
    // A stop at an open cell with an open cell ahead is one where a wall beside the line ends.
    if (!isJump)
        return false;
    const int parent = origin.diagonalDir == None ? _root : _tree.Add(origin.cell, origin.diagonalDir, _root);
    _tree.Add(oriented({at, line}), Dir, parent);
    return true;
}

template <int Dir>
bool OnlineRules::FindStraightPointOnNewLine(Origin origin) {
    constexpr int S = WalkableCells::StopsIndex(Dir);
    const int line = SearchScratch::KindOf(Dir) == LineKind::Row ? origin.cell.y : origin.cell.x;
    if (_lineStates[false][S][line] & WalkableCells::NearDest)
        return FindStraightPointSlowly<Dir, false>(origin);
    MakeStops<Dir>(false, line);
    return FindStraightPoint<Dir, false>(origin);
}

template <int Dir>
bool OnlineRules::FindStraightPointFar(Origin origin, int firstWord) {
    constexpr LineKind Kind = SearchScratch::KindOf(Dir);
    constexpr int K = static_cast<int>(Kind), S = WalkableCells::StopsIndex(Dir);
    constexpr int Sign = Steps[Dir].x + Steps[Dir].y;
    const auto oriented = [](Cell cell) { return Kind == LineKind::Row ? cell : Cell{cell.y, cell.x}; };
    const auto [start, line] = oriented(origin.cell);
    const ptrdiff_t offset = line * _strides[K];
    const uint64_t* const stops = _stops[false][S] + offset;
    uint64_t* const claims = _claims[Dir] + offset;
    const int first = start + Sign;
    // The quick scan found nothing in the word of the first cell from there on. The edge of the grid is always a stop.
    int word = firstWord + Sign;
    uint64_t events = stops[word] | claims[word];
    while (events == 0) {
        word += Sign;
        events = stops[word] | claims[word];
    }
    const int bit = Sign > 0 ? std::countr_zero(events) : 63 - std::countl_zero(events);
    const int at = word * 64 + bit;
    if ((at - start) * Sign > _affordableSteps)
        return FindStraightPointToLimit<Dir>(origin);

    // As on the quick path, but the cells entered run from the first word to this one.
    const uint64_t* const middle = _walkable[false][K] + offset;
    const uint64_t ahead =
        Sign > 0 ? middle[word] >> 1 | middle[word + 1] << 63 : middle[word] << 1 | middle[word - 1] >> 63;
    const uint64_t claimed = claims[word];
    const uint64_t isOpen = (~claimed & middle[word]) >> bit & 1;
    const uint64_t isJump = isOpen & ahead >> bit;
    claims[firstWord] |= Sign > 0 ? ~uint64_t{0} << (first & 63) : ~uint64_t{0} >> (63 - (first & 63));
    for (int between = firstWord + Sign; between != word; between += Sign)
        claims[between] = ~uint64_t{0};
    claims[word] = claimed | (Sign > 0 ? events ^ (events - 1) : ~uint64_t{0} << bit);
    const int last = at - Sign * static_cast<int>(isOpen ^ 1);
    const auto [destAt, destLine] = oriented(_dest);
    const int nearest = Sign > 0 ? std::min(std::max(destAt, first), last) : std::min(std::max(destAt, last), first);
    const uint64_t isNearer =
        std::abs(int64_t{nearest} - destAt) + std::abs(int64_t{destLine} - line) < _nearest.distance;
    if ((isJump | isNearer) == 0)
        return false;
    return EndStraightScan<Dir>(origin, at, nearest, static_cast<int>(isJump | isNearer << 1));
}

template <int Dir>
bool OnlineRules::FindStraightPointToLimit(Origin origin) {
    constexpr LineKind Kind = SearchScratch::KindOf(Dir);
    constexpr int Sign = Steps[Dir].x + Steps[Dir].y;
    const auto oriented = [](Cell cell) { return Kind == LineKind::Row ? cell : Cell{cell.y, cell.x}; };
    const auto [start, line] = oriented(origin.cell);
    const int first = start + Sign, last = start + Sign * _affordableSteps;
    if (last == start)
        return false;
    PaddedLines::SetRange(_claims[Dir] + line * _strides[static_cast<int>(Kind)], std::min(first, last),
                          std::max(first, last));
    const auto [destAt, destLine] = oriented(_dest);
    if (const int64_t destGap = std::abs(int64_t{destLine} - line); destGap < _nearest.distance) {
        const int nearest = std::clamp(destAt, std::min(first, last), std::max(first, last));
        FindNearest(std::abs(int64_t{nearest} - destAt) + destGap, oriented({nearest, line}), Dir, origin);
    }
    return false;
}

template <int Dir, bool HasNear>
bool OnlineRules::FindDiagonalPoint() {
    constexpr int LeftDir = Turn(Dir, -1), RightDir = Turn(Dir, 1);
    constexpr Cell Step = Steps[Dir], Left = Steps[LeftDir], Right = Steps[RightDir];
    // One branch runs along a row and the other along a column.
    constexpr bool IsLeftInRow = SearchScratch::KindOf(LeftDir) == LineKind::Row;
    constexpr int RowDir = IsLeftInRow ? LeftDir : RightDir, ColumnDir = IsLeftInRow ? RightDir : LeftDir;
    constexpr int RowSign = Steps[RowDir].x, ColumnSign = Steps[ColumnDir].y;
    const Cell root = _tree[_root].cell;
    // A root two cells or more off the grid has no free side cell, and the scan would end at once. Otherwise every
    // cell that the scan looks at lies within the zeros around the lines, so it need not test the range.
    if (root.x < -1 || root.x > _extent.columns || root.y < -1 || root.y > _extent.rows)
        return false;

    // The lines through the current cell, which move with it.
    const ptrdiff_t rowStride = _strides[static_cast<int>(LineKind::Row)];
    const ptrdiff_t columnStride = _strides[static_cast<int>(LineKind::Column)];
    const uint64_t* farRow = _walkable[false][static_cast<int>(LineKind::Row)] + root.y * rowStride;
    const uint64_t* nearRow = _walkable[true][static_cast<int>(LineKind::Row)] + root.y * rowStride;
    uint64_t* rowClaims = _claims[RowDir] + root.y * rowStride;
    uint64_t* columnClaims = _claims[ColumnDir] + root.x * columnStride;
    uint64_t* nextClaims = _claims[Dir] + (root.y + Step.y) * rowStride;
    const int steps = _affordableDiagonals, nearSteps = _nearDiagonals;
    const Cell dest = _dest;
    // The step that reaches the destination, if one does.
    const int destStep = (dest.x - root.x) * Step.x == (dest.y - root.y) * Step.y ? (dest.x - root.x) * Step.x : 0;

    Cell cell = root;
    bool found = false;
    // The root may lie off the grid, and then claims nothing; every later cell is in range.
    bool isInRange = _extent.Contains(root);
    for (int step = 1; step <= steps; ++step) {
        const uint64_t* const row = HasNear && step <= nearSteps ? nearRow : farRow;
        const auto isFree = [&](Cell offset) {
            return PaddedLines::Test(row + offset.y * rowStride, cell.x + offset.x);
        };
        const bool isLeftFree = isFree(Left), isRightFree = isFree(Right);
        if (!isLeftFree && !isRightFree)
            break;

        // A branch whose first cell was claimed in its direction would stop at once, and change nothing.
        if (isInRange) {
            const auto branches = [&]<int BranchDir>(bool isOpen) {
                constexpr bool InRow = BranchDir == RowDir;
                uint64_t* const claims = InRow ? rowClaims : columnClaims;
                const int position = InRow ? cell.x : cell.y;
                return isOpen && ClaimAt(claims, position) &&
                       !PaddedLines::Test(claims, position + (InRow ? RowSign : ColumnSign)) &&
                       FindStraightPoint<BranchDir, HasNear>({cell, Dir});
            };
            found = branches.template operator()<LeftDir>(isLeftFree);
            found |= branches.template operator()<RightDir>(isRightFree);
        }

        // A cell that is free is in range; one that is not is claimed all the same, if it is in range.
        const Cell next = cell + Step;
        if (!isFree(Step)) {
            if (_extent.Contains(next))
                ClaimAt(nextClaims, next.x);
            break;
        }
        if (!ClaimAt(nextClaims, next.x))
            break;
        FindNearest(Cell::Manhattan(next, dest), next, Dir, {});

        const auto opensBeyond = [&](Cell side) { return isFree(Step + side) && isFree(side * 2); };
        if (found || step == destStep || (isLeftFree != isRightFree && opensBeyond(isLeftFree ? Right : Left))) {
            _tree.Add(next, Dir, _root);
            NoteClaimed(next);
            return true;
        }
        cell = next;
        isInRange = true;
        farRow += Step.y * rowStride;
        if constexpr (HasNear)
            nearRow += Step.y * rowStride;
        rowClaims += Step.y * rowStride;
        nextClaims += Step.y * rowStride;
        columnClaims += Step.x * columnStride;
    }
    NoteClaimed(cell + Step);
    return found;
}

} // namespace Vesk

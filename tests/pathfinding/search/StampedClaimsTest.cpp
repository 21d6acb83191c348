#include "pathfinding/GridMaps.h"

#include <gmock/gmock.h>

#include <set>

namespace Vesk::Testing {
namespace {

using namespace Compass;

const DetNumber Unlimited(99999);

TEST(StampedClaimsTest, AClaimLastsItsRoundAndIsListedOnce) {
    StampedClaims claims;
    const CellExtent extent{6, 5};
    claims.Reset(extent);
    EXPECT_TRUE(claims.Claim({1, 2}, North));
    EXPECT_FALSE(claims.Claim({1, 2}, North));
    EXPECT_EQ(claims.ClaimEach({1, 2}, 1 << North | 1 << East | 1 << None), 1u << North);
    EXPECT_TRUE(claims.Claim({4, 0}, West));
    EXPECT_TRUE(claims.IsClaimed({1, 2}, East) && claims.IsClaimed({1, 2}, None) && claims.IsClaimed({4, 0}, West));
    EXPECT_FALSE(claims.IsClaimed({1, 2}, South) || claims.IsClaimed({4, 0}, East) || claims.IsClaimed({0, 0}, None));
    EXPECT_THAT(claims.claimedCells(), testing::ElementsAre(extent.IndexOf({1, 2}), extent.IndexOf({4, 0})));

    // A claim of any round must never show in a later one: not in the next, nor once the rounds wrap, nor in a
    // table of another layout over the same words.
    const Cell old{3, 3}, each{2, 4};
    for (int round = 0; round < 300; ++round) {
        claims.Reset(extent);
        ASSERT_TRUE(claims.claimedCells().empty());
        ASSERT_FALSE(claims.IsClaimed(old, North) || claims.IsClaimed({1, 2}, East)) << round;
        ASSERT_FALSE(claims.IsClaimed(each, South)) << round;
        ASSERT_TRUE(claims.Claim(each, South)) << round;
        ASSERT_EQ(claims.claimedCells().size(), 1);
    }
    claims.Reset({5, 6});
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y)
            for (int dir = None; dir <= West; ++dir)
                ASSERT_FALSE(claims.IsClaimed({x, y}, dir));
}

/// What a search by table claims can be read from its list of cells alone, as one who keeps a finder's claims would.
TEST(StampedClaimsTest, ATableSearchListsEveryCellItClaims) {
    Dice dice(3);
    const Ref<JPSGrid> grid = FieldOfBlocks({80, 60}, 50, 6, dice);
    grid->usePrepare = true;
    const Ref<JPSFinder> finder = FinderOn(grid);
    StampedClaims& claims = SearchScratch::Shared().cellClaims();
    const CellExtent extent = grid->extent();
    for (int query = 0; query < 30; ++query) {
        finder->Search(dice.FreeCell(*grid), dice.FreeCell(*grid), Unlimited);
        // A script's claim is listed too.
        finder->CheckCanUse(query, query, None);

        const std::span<const uint32_t> listed = claims.claimedCells();
        const std::set<uint32_t> unique(listed.begin(), listed.end());
        ASSERT_EQ(unique.size(), listed.size());
        std::set<uint32_t> claimed;
        for (int x = 0; x < extent.columns; ++x)
            for (int y = 0; y < extent.rows; ++y)
                if (claims.ClaimedAt(extent.IndexOf({x, y})) != 0)
                    claimed.insert(static_cast<uint32_t>(extent.IndexOf({x, y})));
        ASSERT_EQ(unique, claimed) << query;
        ASSERT_TRUE(claimed.contains(static_cast<uint32_t>(extent.IndexOf({query, query}))));
    }
}

} // namespace
} // namespace Vesk::Testing

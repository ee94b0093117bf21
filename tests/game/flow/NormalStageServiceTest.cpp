/*
 * Checks how the stored level number becomes a stage id: levels up to five are their own stage,
 * and later ones get a draw that must differ from the one before. The tests write the number
 * straight into PlayerPrefs, and the service has to pick it up on its next call.
 */
#include "game/flow/NormalStageService.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/core/PlayerPrefs.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::PlayerPrefs;
using hayfield::NormalStageService;

class NormalStageServiceTest : public hftest::RuntimeTest {
protected:
    // The key must match the service's own letter for letter; with its spelling changed here, the
    // service would not see the stored number.
    static void StoreLevel(int level) { PlayerPrefs::SetInt("NormalStgaeTotalCount", level); }
    static NormalStageService& service() { return NormalStageService::I(); }
};

TEST_F(NormalStageServiceTest, FreshInstallIsLevelOneStageOne) {
    EXPECT_EQ(service().TotalCount(), 1);
    EXPECT_EQ(service().GetStageId(), 1);
}

TEST_F(NormalStageServiceTest, LevelsUpToFiveAreTheirOwnStage) {
    for (int level : {-3, 0, 1, 2, 5}) {
        StoreLevel(level);
        EXPECT_EQ(service().GetStageId(), level);
        // Asked twice because a repeat is right here, unlike in the draws for later levels.
        EXPECT_EQ(service().GetStageId(), level);
    }
}

TEST_F(NormalStageServiceTest, LaterLevelsNeverRepeatThePreviousDrawAndReachEveryStage) {
    StoreLevel(6);
    std::set<int> seen;
    int previous = service().GetStageId();
    for (int i = 0; i < 200; ++i) {
        // The level jumps halfway while previous carries over, so the ban on repeats must hold
        // across a level change too.
        if (i == 100) StoreLevel(1000);
        int id = service().GetStageId();
        ASSERT_GE(id, 1);
        ASSERT_LE(id, NormalStageService::MAX_STAGE_COUNT);
        ASSERT_NE(id, previous) << "call " << i;
        seen.insert(id);
        previous = id;
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(NormalStageServiceTest, AddReturnsTheOldLevelAndResetStoresOne) {
    EXPECT_EQ(service().AddTotalCount(), 1);
    EXPECT_EQ(service().TotalCount(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("NormalStgaeTotalCount"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Ingame", 1), 1);  // the game manager's stage number is its own
    service().ResetTotalCount();
    EXPECT_EQ(service().TotalCount(), 1);
    // One more than the largest int would overflow, so the count must stay where it is.
    StoreLevel(std::numeric_limits<int>::max());
    EXPECT_EQ(service().AddTotalCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(service().TotalCount(), std::numeric_limits<int>::max());
}

}  // namespace

/*
 * Loads the shipped Promo scene and checks its wiring, its Shift-driven camera script and its
 * automatic take. The first test looks up the scene's main components, then taps Shift through the
 * three actions while watching which virtual camera is live. The second counts OnMove messages to
 * tell whether the scene played by itself.
 */
#include <gtest/gtest.h>

#include "engine/core/FindObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputScript.h"
#include "game/board/Messages.h"
#include "libs/rx/MessageBroker.h"
#include "engine/render/Camera.h"
#include "game/board/PuzzleBoard.h"
#include "game/promo/CrashMovieHandler.h"
#include "game/promo/CreativeController.h"
#include "game/promo/CreativeUI.h"
#include "game/promo/NelCreativeManager.h"
#include "game/promo/NelRecordingValidator.h"
#include "libs/vcam/CameraBrain.h"
#include "PromoTestSupport.h"

using namespace hayfield;

namespace {

class PromoSceneTest : public promotest::PromoTest {};

// The shipped scene: the crash camera is live at start; Shift cuts to the overview, then back.
TEST_F(PromoSceneTest, ShiftRunsTheCameraScriptOverTheCrashCameraBoard) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Promo"));
    Frames(2);
    auto* board = engine::FindObjectOfType<PuzzleBoard>();
    ASSERT_TRUE(board && board->isInitialised());
    EXPECT_TRUE(engine::FindObjectOfType<CrashMovieHandler>());
    EXPECT_TRUE(engine::FindObjectOfType<CreativeUI>());
    ASSERT_TRUE(NelCreativeManager::I());
    EXPECT_EQ(NelCreativeManager::I()->touchUI(), NelCreativeManager::TouchUI::Hand);
    EXPECT_TRUE(NelCreativeManager::I()->Marker(NelCreativeManager::TouchUI::Hand)->activeSelf());
    EXPECT_TRUE(NelRecordingValidator::I());
    CreativeController* c = CreativeController::I();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->autoPlay());
    ASSERT_EQ(c->actionDataList().size(), 3u);

    auto* brain = engine::Camera::main()->GetComponent<vcam::CameraBrain>();
    // Asks the brain anew on each call, since the live camera changes between taps.
    auto live = [&] { return brain->ActiveVirtualCamera()->gameObject()->name(); };
    EXPECT_EQ(live(), "CrashCamera");
    Tap(engine::KeyCode::LeftShift);
    EXPECT_EQ(live(), "OverviewCamera");
    Tap(engine::KeyCode::LeftShift);  // an announcement only
    EXPECT_EQ(live(), "OverviewCamera");
    Tap(engine::KeyCode::LeftShift);
    EXPECT_EQ(live(), "CrashCamera");
    // Three taps have used up the three actions, so the index stands one past the last entry, 2.
    EXPECT_EQ(c->currentIndex(), 3);
}

// Headless and without input of its own, the scene plays its take (the first tap at 1 s); an
// input script given to the run wins.
TEST_F(PromoSceneTest, AHeadlessRunWithoutInputPlaysTheShippedTake) {
    for (bool given : {false, true}) {
        TearDown();
        SetUp();
        int moves = 0;
        // Subscribed before the scene loads so that no move is missed.
        rx::MessageBroker::Default().Receive<OnMove>().Subscribe([&](const OnMove&) { ++moves; });
        if (given) {
            std::string err;
            // An empty list is a valid script with no events. It is installed before the load, so
            // the scene finds input already given and must hold back its take, leaving the count
            // at 0.
            auto script = engine::InputScript::Parse("[]", "none.json", err);
            ASSERT_TRUE(script) << err;
            script->Install();
        }
        ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Promo"));
        // 1.1 s is 66 frames at 1/60 s, six more than the 60 that lead up to the first tap: enough
        // for one move.
        Seconds(1.1f);
        EXPECT_EQ(moves, given ? 0 : 1) << (given ? "with a script" : "without input");
    }
}

}  // namespace

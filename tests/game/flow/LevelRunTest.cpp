#include "game/flow/LevelRun.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/FindObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "game/audio/AudioService.h"
#include "game/board/Messages.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelSource.h"
#include "game/flow/InGameScene.h"
#include "game/flow/NormalStageService.h"
#include "game/flow/TapHint.h"
#include "game/framework/NelGameManager.h"
#include "libs/rx/MessageBroker.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using hayfield::InGameScene;
using hayfield::LevelSource;
using hayfield::PuzzleBoard;

class LevelRun : public hftest::RuntimeTest {
protected:
    bool Load(const std::string& file) {
        engine::SceneManager::RegisterScene("Level", [file](const std::string&, engine::Scene& s) {
            return hayfield::BuildLevelRunScene(file, s);
        });
        return engine::SceneManager::LoadSceneImmediate("Level");
    }
    static std::string LevelFileInPlay() {
        auto boards = engine::FindObjectsOfType<PuzzleBoard>();
        if (boards.size() != 1) return "boards: " + std::to_string(boards.size());
        auto* source = boards.front()->GetComponent<LevelSource>();
        return source ? source->levelFile() : "no level source";
    }
};

// The level plays in the shipped scene's set-up (its sound service and game manager among it) as
// the scene's only board, and its clear brings the same level back rather than the list's next.
TEST_F(LevelRun, PlaysTheFileAloneInTheShippedSetUpAndAgainAfterItsClear) {
    const std::string file = hftest::AssetRoot() + "/Levels/20-traffic.level";
    ASSERT_TRUE(Load(file));
    Frames(2);
    EXPECT_NE(engine::FindObjectOfType<hayfield::AudioService>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<hayfield::NelGameManager>(), nullptr);
    auto* flow = engine::FindObjectOfType<InGameScene>();
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(flow->playerFlow());
    EXPECT_EQ(flow->boardCount(), 1);
    ASSERT_NE(flow->board(), nullptr);
    EXPECT_TRUE(flow->board()->isInitialised());
    EXPECT_NE(LevelFileInPlay().find("20-traffic.level"), std::string::npos) << LevelFileInPlay();

    engine::Ref<InGameScene> first(flow);
    hayfield::PublishOnClearMessage();
    Frames(60 * 5);
    EXPECT_FALSE(first) << "the scene did not load again after the clear";
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "Level");
    EXPECT_NE(LevelFileInPlay().find("20-traffic.level"), std::string::npos) << LevelFileInPlay();
    EXPECT_EQ(engine::FindObjectOfType<InGameScene>()->boardCount(), 1);
}

// A file of the shipped list plays at its place there, as the game plays it: the tutorial points
// at the mover on the first level only, whatever level the player has reached.
TEST_F(LevelRun, TheTutorialShowsOnlyWhereTheGameShowsIt) {
    engine::PlayerPrefs::SetInt(hayfield::NormalStageService::STAGE_TOTAL_COUNT, 7);
    for (const char* name : {"01-first-drive", "20-traffic"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(hftest::AssetRoot() + "/Levels/" + name + ".level"));
        Frames(2);
        auto* hint = engine::FindObjectOfType<hayfield::TapHint>();
        ASSERT_NE(hint, nullptr);
        bool first = std::string(name) == "01-first-drive";
        EXPECT_EQ(engine::FindObjectOfType<InGameScene>()->levelNumber(), first ? 1 : 20);
        EXPECT_EQ(hint->hint() != nullptr, first);
    }
}

}  // namespace

// The shipped in-game scene as a player gets it: every level framed on the screen shapes players
// have (checked through the main camera's projection), resuming at the stored level, and a clear
// that lets its fanfare finish.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardFraming.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelSource.h"
#include "game/flow/ClearBanner.h"
#include "game/flow/InGameScene.h"
#include "game/flow/InGameSceneVM.h"
#include "game/flow/NormalStageService.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Rect;
using engine::Screen;
using hayfield::InGameScene;

// A screen size in pixels and its safe area, with y measured upwards from the bottom edge. The
// notched phone keeps 96 pixels free below and 132 above, so its safe area is 2112 high and runs
// from y 96 to 2208.
struct Shape {
    const char* name;
    int w, h;
    Rect safe;
};

const Shape kShapes[] = {
    {"540x960", 540, 960, {0, 0, 540, 960}},
    {"1080x2340", 1080, 2340, {0, 0, 1080, 2340}},
    {"1080x2340 with a notch", 1080, 2340, {0, 96, 1080, 2340 - 96 - 132}},
    {"1536x2048 tablet", 1536, 2048, {0, 0, 1536, 2048}},
    {"1920x1080 landscape", 1920, 1080, {0, 0, 1920, 1080}},
};

class ShippedSceneTest : public hftest::RuntimeTest {
protected:
    // The screen size is shared state that outlives a test, so it goes back to 540x960 for
    // whichever test runs next.
    void TearDown() override {
        Screen::SetSize(540, 960);
        Screen::SetSafeArea({0, 0, 540, 960});
        RuntimeTest::TearDown();
    }
    // Loads the shipped scene at this stored level number and lets the camera settle.
    InGameScene* Play(int levelNumber) {
        // Stored before the load, because the scene chooses its board and label from this number
        // as it starts.
        engine::PlayerPrefs::SetInt(hayfield::NormalStageService::STAGE_TOTAL_COUNT, levelNumber);
        EXPECT_TRUE(engine::SceneManager::LoadSceneImmediate("Ingame"));
        Frames(45);
        // Good until the next Play, which loads the scene again and destroys this object.
        return engine::FindObjectOfType<InGameScene>();
    }
    // The lowest edge (pixels) of the title and of whatever sits in its row.
    static float TitleBottom() {
        // Starts at the top of the screen and moves down to the lowest corner found; if neither
        // name is found, the full screen height comes back.
        float bottom = static_cast<float>(Screen::height());
        for (const char* name : {"StageLevel", "RestartButton"})
            for (auto* rt : engine::FindObjectsOfType<engine::RectTransform>())
                if (rt->gameObject()->name() == name) {
                    engine::Vector3 c[4];
                    rt->GetWorldCorners(c);
                    for (auto& p : c) bottom = std::min(bottom, p.y);
                }
        return bottom;
    }
};

TEST_F(ShippedSceneTest, EveryLevelShowsItsMoversRoadsAndBarnsInsideTheSafeAreaBelowTheTitle) {
    InGameScene* flow = Play(1);
    ASSERT_NE(flow, nullptr);
    // Read once and kept, since the Play calls in the loop replace the scene that flow points
    // into.
    const int levels = flow->boardCount();
    ASSERT_GT(levels, 0);
    for (const Shape& shape : kShapes) {
        // Size and safe area are set before Play, so the scene is framed for this shape from its
        // load on.
        Screen::SetSize(shape.w, shape.h);
        Screen::SetSafeArea(shape.safe);
        for (int level = 1; level <= levels; ++level) {
            InGameScene* f = Play(level);
            ASSERT_NE(f, nullptr);
            ASSERT_NE(f->board(), nullptr);
            std::string where = fmt::format("{}, {}", shape.name,
                                            f->board()->GetComponent<hayfield::LevelSource>()->levelFile());
            engine::Camera* cam = engine::Camera::main();
            ASSERT_NE(cam, nullptr);
            const float top = TitleBottom();
            // Also catches a missing title: TitleBottom then gives the screen height, which is not
            // below the top of any safe area in the table.
            ASSERT_LT(top, shape.safe.y + shape.safe.height) << where;
            int outside = 0;
            for (const engine::Vector3& p : hayfield::FramingPoints(*f->board())) {
                engine::Vector3 s = cam->WorldToScreenPoint(p);
                // A point behind the camera can still project to a believable x and y, so depth is
                // checked first. On the notched phone x must lie in 0..1080 and y between 96 and
                // the title's lower edge.
                bool in = s.z > 0 && s.x >= shape.safe.x && s.x <= shape.safe.x + shape.safe.width &&
                          s.y >= shape.safe.y && s.y <= top;
                // The counter goes up for each point outside, but only the first is described,
                // which keeps a badly framed level to one detailed message.
                if (!in && outside++ == 0)
                    ADD_FAILURE() << where << ": (" << p.x << ", " << p.y << ", " << p.z << ") shows at ("
                                  << s.x << ", " << s.y << "), outside x " << shape.safe.x << ".."
                                  << shape.safe.x + shape.safe.width << ", y " << shape.safe.y << ".." << top;
            }
            EXPECT_EQ(outside, 0) << where;
        }
    }
}

}  // namespace

namespace {
// The shipped scene resumes where the player left: the stored level picks its board and label.
TEST_F(ShippedSceneTest, TheShippedSceneResumesOnTheStoredLevelsBoardWithItsLabel) {
    InGameScene* flow = Play(7);
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(flow->board(), nullptr);
    EXPECT_NE(flow->board()->GetComponent<hayfield::LevelSource>()->levelFile().find("Levels/07"),
              std::string::npos);
    EXPECT_EQ(engine::FindObjectOfType<hayfield::InGameSceneVM>()->stageLevel()->text(), "LEVEL 7");
    const int boards = flow->boardCount();
    // One level past the last board goes back to the first, while the label keeps counting: with
    // 20 boards, level 21 would play Board01 and read LEVEL 21.
    flow = Play(boards + 1);
    EXPECT_EQ(flow->board()->gameObject()->name(), "Board01");
    EXPECT_EQ(engine::FindObjectOfType<hayfield::InGameSceneVM>()->stageLevel()->text(),
              fmt::format("LEVEL {}", boards + 1));
}
}  // namespace

namespace {
// Reads a component's field by its registered name, so the test can see delays that have no
// getter. Here write turns the field's value into data and leaves the component as it is. An
// unknown name gives -1.
float FieldOf(engine::Component* c, const char* name) {
    const auto* f = engine::TypeInfo::Of(c)->FindField(name);
    return f ? f->write(c).get<float>() : -1;
}

// The fanfare plays to its end, then the banner shows for a moment, then the board changes.
TEST_F(ShippedSceneTest, TheClearLetsTheFanfareFinishThenShowsTheBannerBeforeTheBoardChanges) {
    InGameScene* flow = Play(1);
    ASSERT_NE(flow, nullptr);
    auto* banner = engine::FindObjectOfType<hayfield::ClearBanner>();
    ASSERT_NE(banner, nullptr);
    auto fanfare = engine::AudioClip::LoadResource("SE/level_clear");
    ASSERT_NE(fanfare, nullptr);
    // No clear is played here; the test compares the delays set in the shipped scene with the real
    // length of the sound.
    const float soundAt = FieldOf(flow, "_clearEffectDelay");
    const float bannerAt = FieldOf(banner, "_delay");
    // The second delay counts from the fanfare's start, not from the clear, so the two are added.
    const float changeAt = soundAt + FieldOf(flow, "_nextStageDelay");
    // Allows the banner to come up to 0.05 seconds before the sound ends. With a fanfare that
    // starts at 0.5 and lasts 2 seconds, the banner may show from 2.45 on, and the board may then
    // change from 3.25 on.
    EXPECT_GE(bannerAt, soundAt + fanfare->length() - 0.05f);
    EXPECT_GE(changeAt, bannerAt + 0.8f);
    EXPECT_LE(changeAt, 5.0f);  // a celebration, not a wait
}
}  // namespace

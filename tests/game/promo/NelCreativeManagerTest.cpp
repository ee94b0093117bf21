/*
 * Checks that the creative manager shows the chosen marker, moves its touch point with a held
 * pointer and outlives a scene reload. Each test builds a small scene from JSON through Make,
 * which keeps pointers to the objects, then sends pointer or key events and reads the objects'
 * state. An event is followed by at least one frame before the checks, because the manager's
 * reaction is visible only once a frame has run.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/promo/NelCreativeManager.h"
#include "game/promo/NelRecordingValidator.h"
#include "PromoTestSupport.h"

using namespace hayfield;
using namespace promotest;

namespace {

class NelCreativeManagerTest : public PromoTest {
protected:
    // The text is spliced into the manager's JSON as its marker choice. The touch point and the
    // markers start inactive, so one found active later was switched on at run time. Find walks
    // transform children and therefore reaches inactive objects too.
    void Make(const std::string& touchUI) {
        Build(R"([{"id": "m", "name": "Creative", "components": [{"type": "NelCreativeManager", "fields": {
            "_canvas": "canvas", "_touchPoint": "point", "_hand": "hand", "_greenPencil": "green", "_yellowPencil": "yellow",
            "_touchUI": ")" + touchUI + R"("}}],
          "children": [{"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
            "children": [{"id": "point", "name": "TouchPoint", "active": false, "components": [{"type": "RectTransform"}],
              "children": [
                {"id": "hand", "name": "Hand", "active": false, "components": [{"type": "RectTransform"}]},
                {"id": "green", "name": "GreenPencil", "active": false, "components": [{"type": "RectTransform"}]},
                {"id": "yellow", "name": "YellowPencil", "active": false, "components": [{"type": "RectTransform"}]}]}]}]}])");
        point = Find("TouchPoint");
        hand = Find("Hand");
        green = Find("GreenPencil");
        yellow = Find("YellowPencil");
        manager = Find("Creative")->GetComponent<NelCreativeManager>();
        Frames(1);
    }
    engine::GameObject *point = nullptr, *hand = nullptr, *green = nullptr, *yellow = nullptr;
    NelCreativeManager* manager = nullptr;
};

TEST_F(NelCreativeManagerTest, TheChosenMarkerShowsAndTheTouchPointFollowsAHeldPointer) {
    struct Case {
        const char* touchUI;
        bool hand, green, yellow;
    } cases[] = {{"Hand", true, false, false}, {"GreenPencil", false, true, false},
                 {"YellowPencil", false, false, true}, {"None", false, false, false}};
    for (const Case& c : cases) {
        // The fixture has already set up a runtime before the body runs, so it is taken down
        // first. The last case's runtime is left to the fixture's own TearDown.
        TearDown();
        SetUp();
        Make(c.touchUI);
        // activeSelf ignores the parent, so a marker counts as chosen even while the touch point
        // above it is hidden.
        EXPECT_EQ(hand->activeSelf(), c.hand) << c.touchUI;
        EXPECT_EQ(green->activeSelf(), c.green) << c.touchUI;
        EXPECT_EQ(yellow->activeSelf(), c.yellow) << c.touchUI;
        EXPECT_FALSE(point->activeSelf());
        // The canvas is the whole screen with its pivot in the middle.
        engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
        Press(centre + engine::Vector2{30, -40});
        Frames(1);
        EXPECT_TRUE(point->activeSelf()) << c.touchUI;
        auto* rt = point->GetComponent<engine::RectTransform>();
        EXPECT_NEAR(rt->anchoredPosition().x, 30, 0.5f);
        EXPECT_NEAR(rt->anchoredPosition().y, -40, 0.5f);
        Move(centre + engine::Vector2{-10, 5});
        Frames(1);
        EXPECT_NEAR(rt->anchoredPosition().x, -10, 0.5f);
        // The release comes at the centre, yet the last check still expects x = -10: neither the
        // release nor a later hover may drag the point.
        Release(centre);
        Frames(1);
        EXPECT_FALSE(point->activeSelf()) << c.touchUI;
        Move(centre + engine::Vector2{100, 100});
        Frames(1);
        EXPECT_NEAR(rt->anchoredPosition().x, -10, 0.5f);  // not pressed: left where it was
    }
}

TEST_F(NelCreativeManagerTest, RReloadsTheSceneAndTheMarkerSurvivesIt) {
    // This loader adds no objects, so a reload cannot rebuild the manager; finding the same
    // pointer afterwards means it lived through the load.
    engine::SceneManager::RegisterScene("PromoTestScene", [](const std::string&, engine::Scene&) { return true; });
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("PromoTestScene"));
    Make("Hand");
    auto* validator = engine::GameObject::Create("Validator")->AddComponent<NelRecordingValidator>();
    Frames(1);
    Tap(engine::KeyCode::R);
    EXPECT_FALSE(engine::SceneManager::loadPending());
    EXPECT_EQ(NelCreativeManager::I(), manager);
    EXPECT_EQ(NelRecordingValidator::I(), validator);
    // Goes beyond the instance pointer: the manager must still reach its touch point after the
    // reload.
    Press({40, 40});
    Frames(1);
    EXPECT_TRUE(point->activeSelf());
}

}  // namespace

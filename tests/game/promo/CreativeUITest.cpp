/*
 * Checks a cursor that follows the pointer, shrinks while pressed and fades in and out with Space.
 * The fixture builds it from JSON, and the tests send input events, let frames or seconds pass and
 * read position, scale and alpha straight from the engine components. Input takes effect when a
 * frame runs, so a wait comes before the reads that depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/promo/CreativeUI.h"
#include "libs/tween/Tweens.h"
#include "PromoTestSupport.h"

using namespace hayfield;
using engine::KeyCode;
using namespace promotest;

namespace {

class CreativeUITest : public PromoTest {
protected:
    CreativeUI* Make(bool visible) {
        // Both cursor fields name the same object; one takes its RectTransform, the other its
        // CanvasGroup.
        Build(std::string(R"([{"id": "ui", "name": "CreativeUI", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
            {"type": "CreativeUI", "fields": {"_cursor": "cursor", "_cursorCanvasGroup": "cursor", "_isCursorVisible": )") +
              (visible ? "true" : "false") + R"(}}],
            "children": [{"id": "cursor", "name": "Cursor", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]}]}])");
        cursor = Find("Cursor")->GetComponent<engine::RectTransform>();
        group = Find("Cursor")->GetComponent<engine::CanvasGroup>();
        Frames(1);  // the canvas has been laid out once
        return Find("CreativeUI")->GetComponent<CreativeUI>();
    }
    float Scale() const { return cursor->transform()->localScale().x; }
    engine::RectTransform* cursor = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(CreativeUITest, TheCursorFollowsThePointerInScreenPixels) {
    Make(true);
    for (engine::Vector2 p : {engine::Vector2{120, 340}, engine::Vector2{500, 20}}) {
        Move(p);
        Frames(1);
        EXPECT_EQ(cursor->transform()->position(), (engine::Vector3{p.x, p.y, 0}));
    }
}

TEST_F(CreativeUITest, APressShrinksTheCursorWithOutSineAndAReleaseSpringsItBack) {
    Make(true);
    Press({10, 10});
    Seconds(0.15f);  // the animation runs from the frame of the press
    // 0.15 s is 0.6 of a quarter-second animation. Out-sine gives sin(54 degrees) = 0.809 there,
    // so the scale is 1 - 0.2 * 0.809 = 0.838.
    EXPECT_NEAR(Scale(), 1.0f - 0.2f * std::sin(0.6f * 3.14159265f / 2), 0.005f);
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(Scale(), CreativeUI::HOLD_SCALE);
    Release({10, 10});
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// Both animations run side by side; the one started second writes last in every step and wins.
TEST_F(CreativeUITest, APressAndAReleaseInOneFrameStartBothTheHoldFirst) {
    Make(true);
    Press({10, 10});
    Release({10, 10});
    Frames(1);
    EXPECT_EQ(tween::ActiveCount(), 2);
    // Outlasts both animations. Had the hold written last, the scale would have ended at
    // HOLD_SCALE instead of 1.
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(CreativeUITest, SpaceFadesAnInvisibleCursorInThenOutOverAQuarterSecond) {
    CreativeUI* ui = Make(false);
    Frames(3);
    EXPECT_EQ(group->alpha(), 0.0f);
    Key(KeyCode::Space, true);
    Frames(1);
    Key(KeyCode::Space, false);
    EXPECT_TRUE(ui->isCursorVisible());
    Seconds(0.125f);
    // Out-quad gives 1 - 0.5 * 0.5 = 0.75 at half time, where a linear fade would be near 0.5.
    EXPECT_GT(group->alpha(), 0.5f);  // the default ease (out-quad) is past halfway at half time
    EXPECT_LT(group->alpha(), 1.0f);
    // Together with the wait above this makes 0.275 s, just past the fade's quarter second.
    Seconds(0.15f);
    EXPECT_EQ(group->alpha(), 1.0f);
    Tap(KeyCode::Space);
    EXPECT_FALSE(ui->isCursorVisible());
    Seconds(0.3f);
    EXPECT_EQ(group->alpha(), 0.0f);
}

}  // namespace

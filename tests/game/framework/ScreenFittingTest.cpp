/*
 * Checks how the UI fits itself to the screen and how NelUtil reads touches, with the SafeCall
 * helpers at the end. The safe-area arithmetic is tested as a plain function first; the components
 * are then tested on a canvas, where a change made through Screen takes effect without a frame
 * being stepped. The touch tests feed input events and step one frame at a time, because the phase
 * that GetTouch reports belongs to the current frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/NelUtil.h"
#include "game/framework/ui/SafeAreaBounds.h"
#include "game/framework/ui/WideScreenResize.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::Rect;
using engine::Screen;
using engine::Vector2;
using hayfield::NelUtil;
using TouchInfo = hayfield::NelUtil::TouchInfo;

TEST(SafeAreaBounds, ClampsAFullScreenRectangleToTheSafeAreaPlusTheTopAllowance) {
    // Safe areas and screen sizes are in pixels, the expected anchors are fractions of the screen.
    struct Case {
        Rect safe;
        float W, H;
        Vector2 min, max;
    } cases[] = {
        {{0, 0, 1080, 1920}, 1080, 1920, {0, 0}, {1, 1}},        // the top bound lies above 1
        {{0, 0, 1000, 1900}, 1000, 2000, {0, 0}, {1, 0.9705f}},  // top 100 pixels unsafe
        {{40, 60, 1000, 2180}, 1080, 2340, {40.0f / 1080, 60.0f / 2340}, {1040.0f / 1080, 2281.0f / 2340}},
    };
    for (const Case& c : cases) {
        Vector2 mn{0, 0}, mx{1, 1};
        // Clamp changes the anchors in place. The upper bound gets 41 pixels on top of the safe
        // area: 1900 + 41 = 1941 of 2000 gives 0.9705, and 60 + 2180 + 41 = 2281 of 2340 in the
        // third case. In the first, 1961 of 1920 lies above 1, so the anchor stays at 1.
        hayfield::SafeAreaBounds::Clamp(c.safe, c.W, c.H, mn, mx);
        EXPECT_NEAR(mn.x, c.min.x, 1e-5f);
        EXPECT_NEAR(mn.y, c.min.y, 1e-5f);
        EXPECT_NEAR(mx.x, c.max.x, 1e-5f);
        EXPECT_NEAR(mx.y, c.max.y, 1e-5f);
    }
    // Anchors inside the bounds do not move.
    Vector2 mn{0.2f, 0.3f}, mx{0.6f, 0.7f};
    hayfield::SafeAreaBounds::Clamp({0, 0, 1000, 1900}, 1000, 2000, mn, mx);
    EXPECT_EQ(mn, Vector2(0.2f, 0.3f));
    EXPECT_EQ(mx, Vector2(0.6f, 0.7f));
}

class ScreenFittingTest : public hftest::RuntimeTest {
protected:
    // The weight is set before a test adds WideScreenResize, which treats the weight it finds as
    // the one to go back to.
    static GameObject* Canvas(float authoredWeight) {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(authoredWeight);
        return go;
    }
    static void SetScreen(int w, int h, Rect safe) {
        Screen::SetSize(w, h);
        Screen::SetSafeArea(safe);
    }
};

TEST_F(ScreenFittingTest, WideScreensFitByHeightAndAScreenChangeRefits) {
    // The choice goes by width over height: 640x1136 (0.56) and 1080x2340 (0.46) keep the authored
    // 0.25, while 768x1024 (0.75) and anything wider here match the height with 1.
    struct Case {
        int w, h;
        float weight;
    } cases[] = {{640, 1136, 0.25f}, {1080, 2340, 0.25f}, {768, 1024, 1.0f}, {1536, 2048, 1.0f}, {1920, 1080, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SetScreen(c.w, c.h, {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
        GameObject* canvas = Canvas(0.25f);
        canvas->AddComponent<hayfield::WideScreenResize>();
        // Checked without stepping a frame, so the fit must already happen while the component is
        // being added.
        EXPECT_FLOAT_EQ(canvas->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight(), c.weight);
        engine::Object::Destroy(canvas);
        // Lets the destruction go through before the next size is set, so the old canvas does not
        // take part in the next case.
        Frames(1);
    }

    // Turned from a tall phone to a wide window and back: the scene's weight returns.
    SetScreen(1080, 2340, {0, 0, 1080, 2340});
    GameObject* canvas = Canvas(0.25f);
    canvas->AddComponent<hayfield::WideScreenResize>();
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    SetScreen(2340, 1080, {0, 0, 2340, 1080});
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    SetScreen(1080, 2340, {0, 0, 1080, 2340});
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.25f);
}

TEST_F(ScreenFittingTest, SafeAreaBoundsFitsOnceAndAgainOnASafeAreaChange) {
    SetScreen(1000, 2000, {0, 0, 1000, 2000});
    GameObject* canvas = Canvas(0.5f);
    GameObject* safe = GameObject::Create("Safe");
    safe->transform()->SetParent(canvas->transform(), false);
    auto* rt = safe->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    safe->AddComponent<hayfield::SafeAreaBounds>();
    // With the whole screen safe the bound is above 1, so the first fit changes nothing.
    EXPECT_FLOAT_EQ(rt->anchorMax().y, 1.0f);

    Screen::SetSafeArea({0, 0, 1000, 1900});  // a notch appears (a phone turned back)
    EXPECT_NEAR(rt->anchorMax().y, 0.9705f, 1e-5f);
    // Clamping only ever pulls anchors inwards. Starting from the last fit, the top would stay at
    // 0.9705, so the component has to keep the authored anchors and start from them.
    Screen::SetSafeArea({0, 0, 1000, 2000});  // and goes: the authored anchors, not the last fit
    EXPECT_FLOAT_EQ(rt->anchorMax().y, 1.0f);

    // Without a change, the frame loop leaves a hand-set anchor alone.
    rt->SetAnchorMax({1, 0.5f});
    // A refit in any of these frames would start from the authored anchors and put the top back to
    // 1.
    Frames(3);
    EXPECT_FLOAT_EQ(rt->anchorMax().y, 0.5f);
}

TEST_F(ScreenFittingTest, TouchReadingWithTheMouse) {
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::NONE);
    // The number is pinned as well as the name, so reordering the enum cannot change it unnoticed.
    EXPECT_EQ(static_cast<int>(NelUtil::GetTouch()), 99);
    EXPECT_EQ(NelUtil::GetTouchPosition(), engine::Vector3(0, 0, 0));

    Input::Feed({InputEvent::Kind::PointerDown, {30, 40}});
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::BEGAN);
    EXPECT_EQ(NelUtil::GetTouchPosition(), engine::Vector3(30, 40, 0));
    Frames(1);  // held still: the mouse says MOVED, never STATIONARY
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::MOVED);
    Input::Feed({InputEvent::Kind::PointerUp, {35, 45}});
    // The release frame still gives a position, the one where the button came up; a frame later
    // the phase is NONE.
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::ENDED);
    EXPECT_EQ(NelUtil::GetTouchPosition(), engine::Vector3(35, 45, 0));
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::NONE);
    // TouchPosition is a remembered point, separate from what GetTouchPosition returns for the
    // current frame.
    EXPECT_EQ(NelUtil::TouchPosition(), engine::Vector3(0, 0, 0));  // the mouse never sets it
}

TEST_F(ScreenFittingTest, TouchReadingOnATouchScreenKeepsTheLastPoint) {
    // The same finger id in each event makes them one touch, and 3 shows that it need not be a
    // first finger numbered 0.
    auto finger = [](InputEvent::Kind k, Vector2 p) { Input::Feed({.kind = k, .position = p, .finger = 3}); };
    finger(InputEvent::Kind::FingerDown, {100, 200});
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::BEGAN);
    EXPECT_EQ(NelUtil::GetTouchPosition(), engine::Vector3(100, 200, 0));
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::STATIONARY);
    finger(InputEvent::Kind::FingerMove, {110, 210});
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::MOVED);
    finger(InputEvent::Kind::FingerUp, {100, 200});
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::ENDED);
    // Called for the point it records, not for its result; TouchPosition gives that point back
    // below.
    NelUtil::GetTouchPosition();
    Frames(1);
    EXPECT_EQ(NelUtil::GetTouch(), TouchInfo::NONE);
    // With no finger down the current position is zero, but asking for it does not clear the
    // remembered point.
    EXPECT_EQ(NelUtil::GetTouchPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(NelUtil::TouchPosition(), engine::Vector3(100, 200, 0));
}

TEST(SafeCall, CallsWhatIsSetAndSkipsWhatIsNot) {
    int calls = 0, sum = 0;
    hayfield::SafeCall(std::function<void()>{});
    // The cast picks the event overload, since a bare nullptr could also stand for an empty
    // function.
    hayfield::SafeCall(static_cast<engine::UIEvent*>(nullptr));
    hayfield::SafeCall(std::function<void(int)>{}, 1);
    hayfield::SafeCall(std::function<void(int, int)>{}, 1, 2);
    hayfield::SafeCall(std::function<void()>([&] { ++calls; }));
    engine::UIEvent event;
    event.AddListener([&] { ++calls; });
    hayfield::SafeCall(&event);
    hayfield::SafeCall(std::function<void(int)>([&](int v) { sum += v; }), 5);
    hayfield::SafeCall(std::function<void(int, int)>([&](int a, int b) { sum += a * b; }), 3, 4);
    EXPECT_EQ(calls, 2);
    // One call with 5 and one with 3 times 4 make 17; the empty functions above added nothing.
    EXPECT_EQ(sum, 17);
}

}  // namespace

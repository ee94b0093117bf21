#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/SafeArea.h"
#include "tests/support/UiTestSupport.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;
using uitest::Bounds;
using uitest::PixelRect;

namespace {

struct ScreenCase {
    int w, h;
    Rect safe;
    PixelRect centered, topLeft, stretched, inSafeTopBar;
};

class LayoutTest : public hftest::RuntimeTest {};

TEST_F(LayoutTest, AnchorsPivotsScalerAndSafeAreaFollowTheScreen) {
    GameObject* canvas = uitest::MakeCanvas("Canvas");  // reference 1080 x 1920, fit width
    RectTransform* centered = uitest::MakeElement("Centered", canvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
    RectTransform* topLeft = uitest::MakeElement("TopLeft", canvas, {0, 1}, {20, -30}, {100, 40});
    RectTransform* stretched = uitest::MakeElement("Stretched", canvas, {0, 0}, {0, 0}, {0, 0});
    stretched->SetAnchorMax({1, 1});
    stretched->SetPivot({0.5f, 0.5f});
    stretched->SetOffsets({10, 20}, {-10, -20});
    RectTransform* safe = uitest::MakeElement("Safe", canvas, {0, 0}, {0, 0}, {0, 0});
    safe->gameObject()->AddComponent<SafeArea>();
    // A bar across the top of the safe area, 100 units high, pivot on its top edge.
    RectTransform* bar = uitest::MakeElement("Bar", safe->gameObject(), {0, 1}, {0, 0}, {0, 100});
    bar->SetAnchorMax({1, 1});
    bar->SetPivot({0.5f, 1});

    const ScreenCase cases[] = {
        // 540 x 960: half the reference, 0.5 pixels per unit, no notch.
        {540, 960, {0, 0, 540, 960}, {220, 455, 320, 505}, {10, 925, 60, 945}, {5, 10, 535, 950}, {0, 910, 540, 960}},
        // 1080 x 2340 (tall phone): 1 pixel per unit, 100 px notch on top and 60 px home bar below.
        {1080, 2340, {0, 60, 1080, 2180}, {440, 1120, 640, 1220}, {20, 2270, 120, 2310}, {10, 20, 1070, 2320},
         {0, 2140, 1080, 2240}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Screen::SetSize(c.w, c.h);
        Screen::SetSafeArea(c.safe);
        Frames(1);  // the frame loop lays the canvas out again for the new screen
        auto expect = [](const char* what, PixelRect got, PixelRect want) {
            SCOPED_TRACE(what);
            EXPECT_NEAR(got.x0, want.x0, 0.01f);
            EXPECT_NEAR(got.y0, want.y0, 0.01f);
            EXPECT_NEAR(got.x1, want.x1, 0.01f);
            EXPECT_NEAR(got.y1, want.y1, 0.01f);
        };
        expect("centered", Bounds(centered), c.centered);
        expect("top left", Bounds(topLeft), c.topLeft);
        expect("stretched", Bounds(stretched), c.stretched);
        expect("safe area top bar", Bounds(bar), c.inSafeTopBar);
    }
}

TEST_F(LayoutTest, ScaleFactorByMatchMode) {
    struct Case {
        float w, h;
        ScreenMatchMode mode;
        float match, expected;
    } cases[] = {
        {540, 960, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
        {1080, 2340, ScreenMatchMode::MatchWidthOrHeight, 1, 2340.0f / 1920.0f},
        // Halfway in log space: sqrt(1 * 1.21875).
        {1080, 2340, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.103970f},
        {768, 1024, ScreenMatchMode::Expand, 0, 1024.0f / 1920.0f},
        {768, 1024, ScreenMatchMode::Shrink, 0, 768.0f / 1080.0f},
    };
    auto* s = GameObject::Create("Scaler")->AddComponent<CanvasScaler>();
    for (const Case& c : cases) {
        s->SetScreenMatchMode(c.mode);
        s->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(s->ComputeScaleFactor(c.w, c.h), c.expected, 1e-4f) << c.w << "x" << c.h;
    }
    s->SetUiScaleMode(UIScaleMode::ConstantPixelSize);
    s->SetScaleFactor(2);
    EXPECT_FLOAT_EQ(s->ComputeScaleFactor(540, 960), 2);
}

TEST_F(LayoutTest, MovingTheTransformDirectlyKeepsItsScreenPosition) {
    GameObject* canvas = uitest::MakeCanvas("Canvas");
    RectTransform* cursor = uitest::MakeElement("Cursor", canvas, {0.5f, 0.5f}, {0, 0}, {40, 40});
    Frames(1);
    // A cursor follows the pointer by setting its position in screen pixels.
    cursor->transform()->SetPosition({100, 200, 0});
    Frames(1);
    Vector3 p = cursor->transform()->position();
    EXPECT_NEAR(p.x, 100, 0.01f);
    EXPECT_NEAR(p.y, 200, 0.01f);
    // 0.5 px per unit: (100 - 270, 200 - 480) px from the centre anchor.
    EXPECT_NEAR(cursor->anchoredPosition().x, -340, 0.01f);
    EXPECT_NEAR(cursor->anchoredPosition().y, -560, 0.01f);

    Vector2 local;
    ASSERT_TRUE(canvas->GetComponent<RectTransform>()->ScreenPointToLocalPoint({270 + 50, 480 - 25}, &local));
    EXPECT_NEAR(local.x, 100, 0.01f);
    EXPECT_NEAR(local.y, -50, 0.01f);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/UiTestSupport.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

constexpr Color SKY = Color::Hex(0x7cc7f0);
constexpr Color FACE = Color::Hex(0x4cc45a);

struct Hud {
    Text* label;
    Button* button;
};

// A level label across the top and a big button at the bottom, on a 1080 x 1920 reference canvas.
Hud BuildHud() {
    GameObject* canvas = uitest::MakeCanvas("Hud");
    RectTransform* labelRt = uitest::MakeElement("Level", canvas, {0.5f, 1}, {0, -120}, {900, 200});
    auto* label = labelRt->gameObject()->AddComponent<Text>();
    label->SetText("LEVEL 12");
    label->SetFontSize(150);
    label->SetStyle(Text::TitleStyle());
    label->SetRaycastTarget(false);

    RectTransform* buttonRt = uitest::MakeElement("Next", canvas, {0.5f, 0}, {0, 220}, {560, 200});
    auto* face = buttonRt->gameObject()->AddComponent<Image>();
    face->SetColor(FACE);
    face->SetStyle(Image::ButtonStyle());
    auto* button = buttonRt->gameObject()->AddComponent<Button>();
    RectTransform* captionRt = uitest::MakeElement("Caption", buttonRt->gameObject(), {0, 0}, {0, 0}, {0, 0});
    captionRt->SetAnchorMax({1, 1});
    captionRt->SetPivot({0.5f, 0.5f});
    captionRt->SetOffsets({0, 14}, {0, 0});  // over the face, above its lip
    auto* caption = captionRt->gameObject()->AddComponent<Text>();
    caption->SetText("NEXT");
    caption->SetFontSize(96);
    caption->SetStyle(Text::TitleStyle(Color::Hex(0x1f6b2a)));
    caption->SetRaycastTarget(false);
    return {label, button};
}

bool Near(Color a, Color b, float tol) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

class UiRenderTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        std::string error;
        context = CreateOffscreenContext(540, 960, &error);
        if (!context) GTEST_SKIP() << "no offscreen GL context: " << error;
        auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(SKY);
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        context.reset();
    }
    PixelImage Shot(const char* name) {
        PixelImage img = Graphics::ReadPixels(nullptr);
        // Set HF_UI_SCREENSHOTS to a folder to look at what the test saw.
        if (const char* dir = std::getenv("HF_UI_SCREENSHOTS")) Screenshot::WritePng(img, std::string(dir) + "/" + name);
        return img;
    }
    std::unique_ptr<GLContext> context;
};

TEST_F(UiRenderTest, LabelAndButtonDrawOnTopOfTheCameraImage) {
    Hud hud = BuildHud();
    Frames(2);
    PixelImage img = Shot("ui_hud.png");
    ASSERT_EQ(img.width, 540);

    // Away from the UI the camera's sky shows untouched.
    EXPECT_TRUE(Near(img.GetPixel(20, 500), SKY, 0.02f));

    // The label (pixels y 870..970 of the 1920 reference, halved): white glyph fill and dark outline.
    int fill = 0, outline = 0;
    for (int y = 860; y < 930; ++y)
        for (int x = 60; x < 480; ++x) {
            Color c = img.GetPixel(x, y);
            if (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) ++fill;
            if (c.r < 0.3f && c.g < 0.35f && c.b < 0.5f) ++outline;
        }
    EXPECT_GT(fill, 1500);
    EXPECT_GT(outline, 800);

    // The button face: the face colour (within its gradient) left of the caption.
    Color face = img.GetPixel(270 - 110, 165);
    EXPECT_GT(face.g, face.r + 0.2f);
    EXPECT_GT(face.g, face.b + 0.2f);
    // Its caption draws white in the middle of the button.
    int captionWhite = 0;
    for (int y = 150; y < 185; ++y)
        for (int x = 200; x < 340; ++x)
            if (Color c = img.GetPixel(x, y); c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) ++captionWhite;
    EXPECT_GT(captionWhite, 150);

    // Held down, the face darkens with the pressed tint.
    Input::Feed({InputEvent::Kind::PointerMove, {270, 165}});
    Input::Feed({InputEvent::Kind::PointerDown, {270, 165}});
    Frames(10);
    ASSERT_TRUE(hud.button->isPressed());
    PixelImage pressed = Shot("ui_hud_pressed.png");
    Color down = pressed.GetPixel(270 - 110, 160);
    EXPECT_LT(down.g, face.g - 0.05f);
}

}  // namespace

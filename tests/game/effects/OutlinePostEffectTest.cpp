/*
 * Renders a red cube before a blue background and reads pixels to check the rim that
 * OutlinePostEffect draws around objects on the outline layer. The effect sits on the camera's
 * object and is tested by putting the cube on the layer or taking it off again. Samples are taken
 * on the middle row, counted from the cube's projected right edge. Where nothing should change,
 * whole images are compared byte for byte.
 */
#include "game/effects/OutlinePostEffect.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/framework/DevActions.h"
#include "tests/support/OffscreenRender.h"

using namespace engine;
using hayfield::OutlinePostEffect;
using hftest::NearColor;

namespace {
const Color BG(0.1f, 0.2f, 0.6f);
const Color RED(0.9f, 0.1f, 0.1f);
// The layer that marks an object for the rim. Layer 0 takes it off again.
constexpr int OUTLINE = 8;

class OutlinePixels : public hftest::RenderTest {
protected:
    void SetUp() override {
        hftest::RenderTest::SetUp();
        // The base set-up can end without a runtime, and nothing below works without one.
        if (!runtime) return;
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -5});
        cam = go->AddComponent<Camera>();
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(BG);
        cube = GameObject::Create("Cube");
        // Scaled to 0.6, the cube reaches 0.3 from its centre. Its front face at z -0.3 is nearest
        // the camera and so sets the silhouette, which is why RightEdge projects the point (0.3,
        // 0, -0.3).
        cube->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
        auto mat = std::make_shared<Material>("Unlit");
        mat->SetColor(RED);
        MeshRenderer::Attach(cube, Mesh::Primitive(PrimitiveType::Cube), mat);
    }
    OutlinePostEffect* AddEffect() { return cam->gameObject()->AddComponent<OutlinePostEffect>(); }
    // Screen x of the cube's right edge, at the screen's middle row.
    int RightEdge() const { return static_cast<int>(cam->WorldToScreenPoint({0.3f, 0, -0.3f}).x); }

    Camera* cam = nullptr;
    GameObject* cube = nullptr;
};
}  // namespace

// With no object on the layer the effect must pass the image on without even a rounding
// difference.
TEST_F(OutlinePixels, NothingOnTheLayerLeavesTheCameraImageAsItIs) {
    PixelImage plain = Frame();
    AddEffect();
    PixelImage effected = Frame();
    ASSERT_EQ(plain.rgba.size(), effected.rgba.size());
    EXPECT_EQ(plain.rgba, effected.rgba);
}

TEST_F(OutlinePixels, ARimOutsideTheSilhouetteOnlyWhileOnTheLayer) {
    PixelImage plain = Frame();
    AddEffect();
    cube->SetLayer(OUTLINE);
    PixelImage img = Frame();
    const int edge = RightEdge(), mid = HEIGHT / 2;
    // Two pixels out is clear of the cube's own edge but still in the strong part of the rim.
    Color rim = img.GetPixel(edge + 2, mid);
    EXPECT_GT(rim.g, 0.5f) << "green just outside the edge";
    EXPECT_LT(rim.r, 0.2f);
    for (int x : {WIDTH / 2, edge - 3})
        EXPECT_TRUE(NearColor(img.GetPixel(x, mid), RED)) << "inside the silhouette at x " << x;
    EXPECT_TRUE(NearColor(img.GetPixel(2, 2), BG)) << "far from the cube";
    // The rim fades with distance from the edge.
    EXPECT_GT(rim.g - BG.g, img.GetPixel(edge + 8, mid).g - BG.g);

    cube->SetLayer(0);
    PixelImage after = Frame();
    // Compared with the image taken before the effect was added, so nothing of the rim may linger
    // from the last frame.
    EXPECT_EQ(after.rgba, plain.rgba) << "the rim is gone the next frame";
}

// Magenta differs from the default green in each channel, so low green together with high red and
// blue can only be the colour set here.
TEST_F(OutlinePixels, OutlineColourIsUsed) {
    AddEffect()->outlineColor = Color(1, 0, 1, 1);
    cube->SetLayer(OUTLINE);
    Color rim = Frame().GetPixel(RightEdge() + 2, HEIGHT / 2);
    EXPECT_GT(rim.r, 0.5f);
    EXPECT_GT(rim.b, 0.6f);
    EXPECT_LT(rim.g, 0.3f);
}

TEST_F(OutlinePixels, TexturesAndCameraAreMadeOnceAtTheSizeOfCreation) {
    OutlinePostEffect* fx = AddEffect();
    // Both textures and the mask camera must exist as soon as the component is added, before a
    // frame is drawn.
    ASSERT_TRUE(fx->maskTexture() && fx->blurTexture() && fx->maskCamera());
    EXPECT_EQ(fx->maskCamera()->gameObject()->name(), "MaskCamera");
    EXPECT_FALSE(fx->maskCamera()->enabled());
    RenderTexture* mask = fx->maskTexture();
    Frame();
    // Doubling the screen must neither replace the mask nor resize it, so the same pointer and the
    // first size are expected afterwards.
    Screen::SetSize(WIDTH * 2, HEIGHT * 2);
    Frame();
    EXPECT_EQ(fx->maskTexture(), mask);
    EXPECT_EQ(mask->width(), WIDTH);
    EXPECT_EQ(mask->height(), HEIGHT);
    EXPECT_EQ(fx->blurTexture()->width(), WIDTH);
    EXPECT_EQ(mask->depth(), 0);
}

TEST_F(OutlinePixels, TheDeveloperPanelTogglesTheEffect) {
    OutlinePostEffect* fx = AddEffect();
    auto& dev = Runtime::Get().Service<hayfield::DevActions>();
    Trace::Capture trace;
    ASSERT_TRUE(dev.Run("Effects/Toggle outline"));
    EXPECT_FALSE(fx->enabled());
    EXPECT_EQ(dev.reports().back(), "Effects/Toggle outline: outline off");
    EXPECT_EQ(trace.Count("OutlineToggled"), 1);
    cube->SetLayer(OUTLINE);
    EXPECT_TRUE(NearColor(Frame().GetPixel(RightEdge() + 2, HEIGHT / 2), BG)) << "no rim while off";
    Object::Destroy(fx);
    // One frame runs first, for the destroy to take effect and the action to be withdrawn.
    Frame();
    EXPECT_FALSE(dev.Run("Effects/Toggle outline")) << "the action leaves with the effect";
}

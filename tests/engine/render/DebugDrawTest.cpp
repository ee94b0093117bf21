/*
 * Queues debug lines, renders one offscreen frame and reads its pixels back, then renders another
 * to show that the first one emptied the queue. The box and sphere at the end are checked by line
 * count alone, with no frame drawn.
 */
#include "engine/render/DebugDraw.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/OffscreenRender.h"

using namespace engine;
using hftest::NearColor;

class DebugDrawPixels : public hftest::RenderTest {};

TEST_F(DebugDrawPixels, LinesDrawOverTheFrameOnceAndAreForgotten) {
    auto* go = GameObject::Create("Main Camera");
    go->transform()->SetPosition({0, 0, -5});
    auto* cam = go->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::black());
    const Color YELLOW(1, 1, 0);
    DebugDraw::Line({-1, 0, 0}, {1, 0, 0}, YELLOW);
    // Half behind the camera: only the part in front is drawn, and nothing breaks.
    DebugDraw::Line({0, 0.5f, -10}, {0, 0.5f, 0}, YELLOW);
    EXPECT_EQ(DebugDraw::lineCount(), 2);
    PixelImage img = Frame();
    // Sampled at x = 0.5 because the second line runs along x = 0, so it can't supply the yellow
    // here.
    Vector3 mid = cam->WorldToScreenPoint({0.5f, 0, 0});
    EXPECT_TRUE(NearColor(img.GetPixel(static_cast<int>(mid.x), static_cast<int>(mid.y)), YELLOW));
    EXPECT_TRUE(NearColor(img.GetPixel(static_cast<int>(mid.x), static_cast<int>(mid.y) + 6), Color::black()))
        << "a couple of pixels wide";
    EXPECT_EQ(DebugDraw::lineCount(), 0);
    img = Frame();
    EXPECT_TRUE(NearColor(img.GetPixel(static_cast<int>(mid.x), static_cast<int>(mid.y)), Color::black())) << "gone";

    DebugDraw::Box(Matrix4x4::identity(), {0, 0, 0}, {1, 1, 1}, YELLOW);
    EXPECT_EQ(DebugDraw::lineCount(), 12);
    DebugDraw::Sphere({0, 0, 0}, 1, YELLOW);
    // No frame runs since the box, so the counts add up: 12 edges + 72 sphere lines = 84.
    EXPECT_EQ(DebugDraw::lineCount(), 12 + 3 * 24);
}

/*
 * Runs whole applications for a fixed number of frames and judges them by exit code, start
 * callback, frame count and the picture they leave. Asking for a screenshot is what makes a
 * headless run render; without one no GL is created. The two screenshot tests therefore skip when
 * the application can't start, while the first must pass everywhere.
 */
#include <gtest/gtest.h>
#include "engine/render/Texture2D.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {
// Base settings that each test extends before building its Application. Width and height differ,
// so swapping them would show in the picture's size.
ApplicationDef Headless() {
    ApplicationDef d;
    d.runtime = hftest::HeadlessOptions();
    d.runtime.width = 120;
    d.runtime.height = 200;
    d.msaa = 1;
    return d;
}
std::string TempPng(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }
}  // namespace

TEST(ApplicationTest, HeadlessWithoutScreenshotCreatesNoGL) {
    ApplicationDef d = Headless();
    d.frames = 3;
    int started = 0;
    d.onStart = [&] { ++started; };
    Application app(d);
    ASSERT_TRUE(app.ok());
    EXPECT_FALSE(app.rendering());
    EXPECT_FALSE(Graphics::active());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST(ApplicationTest, ScreenshotAfterTheChosenFrameIsAReadablePng) {
    std::string path = TempPng("hf_app_shot.png");
    // A picture left by an earlier run would otherwise pass for this one's.
    std::filesystem::remove(path);
    ApplicationDef d = Headless();
    d.frames = 4;
    d.screenshotPath = path;
    d.screenshotFrame = 2;
    d.onStart = [] {
        auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
        // From z -4 the camera looks along +z at the cube, which stays at the origin and covers
        // the middle of the picture.
        cam->transform()->SetPosition({0, 0, -4});
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(Color(0, 0, 1));
        auto mat = std::make_shared<Material>("Unlit");
        mat->SetColor(Color(1, 0, 0));
        MeshRenderer::Attach(GameObject::Create("Cube"), Mesh::Primitive(PrimitiveType::Cube), mat);
    };
    Application app(d);
    if (!app.ok()) GTEST_SKIP() << "offscreen GL not available: " << app.error();
    EXPECT_TRUE(app.rendering());
    EXPECT_EQ(app.Run(), 0);
    auto shot = Texture2D::Load(path);  // the game's own PNG reader
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 120);
    EXPECT_EQ(shot->height(), 200);
    auto at = [&](int x, int y) { return shot->GetPixel(x, y); };  // bottom row first
    EXPECT_GT(at(60, 100).r, 240 / 255.0f);
    // Row 197 of 200 is near the top because rows count from the bottom; this corner shows the
    // blue background.
    EXPECT_GT(at(2, 197).b, 240 / 255.0f);
    EXPECT_EQ(at(2, 197).a, 1.0f);
}

TEST(ApplicationTest, UnreachedScreenshotFrameFailsTheRun) {
    ApplicationDef d = Headless();
    d.frames = 2;
    d.screenshotPath = TempPng("hf_never.png");
    // The run ends after 2 frames, so frame 10 never comes and Run returns 1 instead of 0.
    d.screenshotFrame = 10;
    Application app(d);
    if (!app.ok()) GTEST_SKIP() << "offscreen GL not available: " << app.error();
    Log::Capture capture;
    EXPECT_EQ(app.Run(), 1);
    EXPECT_TRUE(capture.Contains("never reached"));
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screenshot.h"
#include "libs/grass/GrassMesh.h"
#include "libs/spline/SplineRibbon.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

// A board as the game shows it: grass with a mown lane, a road leaving the board, two movers.
class BoardLook : public ::testing::Test {
protected:
    static constexpr int W = 270, H = 480;
    void SetUp() override {
        std::string error;
        context = CreateOffscreenContext({.width = W, .height = H, .msaa = 4}, &error);
        if (!context) GTEST_SKIP() << "offscreen GL not available: " << error;
        auto o = hftest::HeadlessOptions();
        o.render = true;
        o.width = W;
        o.height = H;
        runtime = std::make_unique<Runtime>(o);
    }
    void TearDown() override {
        runtime.reset();
        context.reset();
    }
    std::unique_ptr<GLContext> context;
    std::unique_ptr<Runtime> runtime;
};

float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace

TEST_F(BoardLook, GrassAndRoadReadAsSuch) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 17, -12.5f});
    camGo->transform()->LookAt({0, 0, 0.3f});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(40);
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({52, -35, 0});
    auto* light = sun->AddComponent<Light>();
    light->SetShadows(LightShadows::Soft);

    auto* field = GameObject::Create("Grass");
    auto* grass = field->AddComponent<grass::GrassMesh>();
    grass->Init();
    grass->CutAlong({-2, 0, -5}, {-2, 0, 2.5f}, 0.6f);

    auto* road = GameObject::Create("Road");
    road->transform()->SetPosition({0, 0.01f, 0});
    auto* spline = road->AddComponent<spline::SplineComputer>();
    spline->SetPoints({{{2.5f, 0, -6}}, {{2.5f, 0, -1}}, {{3.2f, 0, 2.5f}}, {{5.5f, 0, 4.5f}}, {{9, 0, 5.2f}}});
    road->AddComponent<spline::SplineRibbon>();
    const auto& samples = spline->samples();
    for (size_t i = 0; i + 1 < samples.size(); ++i) grass->CutAlong(samples[i].position, samples[i + 1].position, 0.9f);

    auto moverMat = std::make_shared<Material>("Lit");
    moverMat->SetColor(Color::Hex(0xe8533f));
    for (Vector3 at : {Vector3{-2, 0.45f, 3}, Vector3{0.5f, 0.45f, -2}}) {
        auto* m = GameObject::Create("Mover");
        m->transform()->SetPosition(at);
        m->transform()->SetLocalScale({0.9f, 0.9f, 1.2f});
        MeshRenderer::Attach(m, Mesh::Primitive(PrimitiveType::Cube), moverMat);
    }

    runtime->StepFrames(3);
    PixelImage img = Graphics::ReadPixels(nullptr);
    const char* dir = std::getenv("HF_LOOK_DIR");
    std::string path = std::string(dir ? dir : ::testing::TempDir().c_str()) + "/board_look.png";
    EXPECT_TRUE(Screenshot::WritePng(img, path));

    // The mean of a small patch: single pixels of grass are a blade's tip or the ground between.
    auto at = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        Color sum(0, 0, 0, 0);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) sum = sum + img.GetPixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
        return sum * (1.0f / 49.0f);
    };
    Color uncut = at({-4, 0, -1}), mown = at({-2, 0, -1}), asphalt = at({2.5f, 0.07f, -3.5f});
    SCOPED_TRACE(path);
    EXPECT_GT(uncut.g, uncut.r * 1.3f) << "grass is green";
    EXPECT_GT(uncut.g, uncut.b * 1.5f);
    EXPECT_GT(Luma(mown), Luma(uncut) * 0.8f) << "the mown lane is not a dark hole";
    EXPECT_LT(std::abs(asphalt.r - asphalt.b), 0.08f) << "asphalt is grey";
    EXPECT_GT(Luma(asphalt), 0.2f);
}

// A field laid out as patches, as a board does: the upper shells of a patch stand out over the
// next one's edge (seen at an angle), so the seams must not show as bands of bare ground.
TEST_F(BoardLook, PatchesSideBySideShowNoSeams) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 4.5f, -4.5f});
    camGo->transform()->LookAt({0, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(40);
    GameObject::Create("Sun")->AddComponent<Light>();
    for (float z : {-1.5f, -0.5f, 0.5f, 1.5f})
        for (float x : {-0.5f, 0.5f}) {
            auto* patch = GameObject::Create("Patch");
            patch->transform()->SetPosition({x, 0, z});
            patch->transform()->SetLocalScale({0.1f, 1, 0.1f});  // the 10 x 10 default plane as 1 x 1
            auto* grass = patch->AddComponent<grass::GrassMesh>();
            grass->SetDensity(1.6f);
            grass->SetWindStrength(0);
            grass->Init();
        }
    runtime->StepFrames(2);
    PixelImage img = Graphics::ReadPixels(nullptr);
    // Mean luma of a band of screen rows around a world line across the field at depth z.
    auto band = [&](float z, int halfRows) {
        Vector3 l = cam->WorldToScreenPoint({-0.8f, 0, z}), r = cam->WorldToScreenPoint({0.8f, 0, z});
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(l.y) - halfRows; y <= static_cast<int>(l.y) + halfRows; ++y)
            for (int x = static_cast<int>(l.x); x <= static_cast<int>(r.x); ++x, ++n) sum += Luma(img.GetPixel(x, y));
        return sum / std::max(n, 1);
    };
    double field = band(0, 40);
    SCOPED_TRACE(::testing::Message() << "field luma " << field);
    // Each thin band near a seam (a dark one is bare ground between patches, a light one sky).
    for (float seam : {-1.0f, 0.0f, 1.0f})
        for (float z = seam - 0.15f; z <= seam + 0.15f; z += 0.025f) {
            double b = band(z, 1);
            EXPECT_GT(b, field * 0.82) << "a darker band at z = " << z;
            EXPECT_LT(b, field * 1.2) << "a lighter band at z = " << z;
        }
}

// A mask whose cells are all alike (uncut, or cut all at once as a board cuts a piece) is drawn
// by a program that reads one value instead of the texture: it must look as the texture does, in
// sun and in a caster's shadow.
TEST_F(BoardLook, AWholeMaskLooksAsTheSameMaskInATexture) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 4.5f, -4.5f});
    camGo->transform()->LookAt({0, 0, 0});
    camGo->AddComponent<Camera>()->SetFieldOfView(40);
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->SetShadows(LightShadows::Soft);
    auto* mover = GameObject::Create("Mover");
    mover->transform()->SetPosition({0.5f, 0.45f, 0});
    MeshRenderer::Attach(mover, Mesh::Primitive(PrimitiveType::Cube), std::make_shared<Material>("Lit"));
    auto* patch = GameObject::Create("Patch");
    patch->transform()->SetLocalScale({0.3f, 1, 0.3f});
    auto* grass = patch->AddComponent<grass::GrassMesh>();
    grass->SetWindStrength(0);  // the same blades frame after frame
    grass->Init();
    auto frame = [&] {
        runtime->StepFrames(2);
        return Graphics::ReadPixels(nullptr);
    };
    const PixelImage uncut = frame();
    grass->CutAll();
    const PixelImage whole = frame();
    // The same cells through the texture: a cut over the whole patch leaves every cell at 0.
    grass->ResetCut();
    grass->CutAlong({-3, 0, -3}, {3, 0, 3}, 6);
    ASSERT_EQ(grass->CutFraction(), 1.0f);
    const PixelImage textured = frame();
    ASSERT_EQ(whole.rgba.size(), textured.rgba.size());
    size_t differing = 0, mown = 0;
    for (size_t i = 0; i < whole.rgba.size(); ++i) {
        differing += whole.rgba[i] != textured.rgba[i];
        mown += whole.rgba[i] != uncut.rgba[i];
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(mown, 1000u) << "cutting changed the picture";
}

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "libs/grass/BladePattern.h"
#include "libs/grass/BladeSpinner.h"
#include "libs/grass/GrassMesh.h"
#include "tests/support/RuntimeFixture.h"

using engine::GameObject;
using engine::Vector3;
using namespace grass;

namespace {
class GrassTest : public hftest::RuntimeTest {};
}  // namespace

TEST_F(GrassTest, RebuildsOnlyWhenStackSettingsChange) {
    auto* grass = GameObject::Create("Grass")->AddComponent<GrassMesh>();
    grass->Init();
    grass->Init();
    EXPECT_EQ(grass->buildCount(), 1);
    struct Step {
        const char* what;
        std::function<void()> change;
        int builds;
    };
    Step steps[] = {
        {"nothing", [] {}, 1},
        {"colours and density are not stack settings", [&] { grass->SetTipColor(engine::Color::white()); grass->SetDensity(10); }, 1},
        {"stack count", [&] { grass->SetStackCount(16); }, 2},
        {"offset value", [&] { grass->SetOffsetValue(0.02f); }, 3},
        {"offset vector", [&] { grass->SetOffsetVector({0.1f, 1, 0}); }, 4},
        {"same value again", [&] { grass->SetStackCount(16); }, 4},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        grass->UpdateMesh();
        grass->UpdateMesh();
        EXPECT_EQ(grass->buildCount(), s.builds);
    }
}

TEST_F(GrassTest, CutsAreQueryableInWorldSpace) {
    auto* go = GameObject::Create("Board grass");
    go->transform()->SetPosition({100, 0, 0});  // the mask follows the object
    auto* grass = go->AddComponent<GrassMesh>();  // a 10 x 10 plane by default
    grass->Init();
    EXPECT_FALSE(grass->IsCut({100, 0, 0}));
    grass->Cut({100, 0, 0}, 1.0f);
    EXPECT_TRUE(grass->IsCut({100, 0, 0}));
    EXPECT_TRUE(grass->IsCut({100.8f, 0, 0}));
    EXPECT_FALSE(grass->IsCut({101.3f, 0, 0}));
    float disc = grass->CutFraction();
    EXPECT_NEAR(disc, engine::Mathf::PI / 100.0f, 0.004f);  // pi r^2 over 100 square units
    grass->CutAlong({96, 0, -3}, {96, 0, 3}, 0.5f);  // a mover's lane
    EXPECT_TRUE(grass->IsCut({96.2f, 0, 2}));
    EXPECT_FALSE(grass->IsCut({96, 0, 4}));
    EXPECT_NEAR(grass->CutFraction() - disc, (6.0f + engine::Mathf::PI * 0.25f) * 1.0f / 100.0f, 0.005f);
    grass->Cut({100, 0, 0}, 1.0f);  // cutting twice does not count twice
    EXPECT_NEAR(grass->CutFraction() - disc, (6.0f + engine::Mathf::PI * 0.25f) / 100.0f, 0.005f);
    EXPECT_FALSE(grass->IsCut({200, 0, 0}));  // outside: never cut
    grass->Cut({300, 0, 0}, 2.0f);
    grass->ResetCut();
    EXPECT_EQ(grass->CutFraction(), 0.0f);
    grass->CutAll();
    EXPECT_EQ(grass->CutFraction(), 1.0f);
    EXPECT_TRUE(grass->IsCut({104.9f, 0, -4.9f}));
}

TEST_F(GrassTest, BladeSpinsOnlyWhileEnabled) {
    auto* blade = GameObject::Create("Blade")->AddComponent<BladeSpinner>();
    blade->SetSpeed(90);
    blade->SetAxis({0, 0, 1});
    blade->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(blade->transform()->localRotation(), engine::Quaternion::identity());
    blade->SetEnabled(true);
    Frames(60);  // one second at 90 degrees per second, about z
    Vector3 right = blade->transform()->right();
    EXPECT_NEAR((right - Vector3::up()).magnitude(), 0, 1e-3);
    blade->SetEnabled(false);
    Frames(30);
    EXPECT_NEAR((blade->transform()->right() - Vector3::up()).magnitude(), 0, 1e-3);
    // With a spin-up the first frames turn less than full speed would.
    blade->SetSpinUpTime(0.5f);
    blade->SetEnabled(true);
    Frames(1);
    EXPECT_LT(blade->currentSpeed(), 90.0f);
    EXPECT_GT(blade->currentSpeed(), 0.0f);
    Frames(40);
    EXPECT_EQ(blade->currentSpeed(), 90.0f);
}

// What the grass shader reads from the blade field: one unfiltered texel holding the 2x2 block a
// filtered read weighs (wrapping at the tile's edge, where a wrong neighbour would show as a
// line every tile), and the colours baked per look, kept past a byte for bright tips.
TEST_F(GrassTest, BladeFieldHoldsWhatTheShaderReads) {
    BladePattern pattern;
    constexpr int N = BladePattern::CELLS * BladePattern::TEXELS_PER_CELL;
    const auto& field = pattern.texture()->pixels();
    const auto& packed = pattern.heights()->pixels();
    auto height = [&](int x, int y) { return field[(static_cast<size_t>(y % N) * N + static_cast<size_t>(x % N)) * 4]; };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const uint8_t* q = &packed[(static_cast<size_t>(y) * N + static_cast<size_t>(x)) * 4];
            ASSERT_EQ(q[0], height(x, y)) << x << "," << y;
            ASSERT_EQ(q[1], height(x + 1, y)) << x << "," << y;
            ASSERT_EQ(q[2], height(x, y + 1)) << x << "," << y;
            ASSERT_EQ(q[3], height(x + 1, y + 1)) << x << "," << y;
        }

    const engine::Color base = engine::Color::white(), tip = engine::Color::white();  // a frosty field
    const BladePattern::Shading uncut = pattern.Shaded(base, tip, 0.12f, 1), mown = pattern.Shaded(base, tip, 0.12f, 0);
    EXPECT_EQ(pattern.Shaded(base, tip, 0.12f, 1).texture, uncut.texture) << "one texture per look";
    EXPECT_NE(mown.texture, uncut.texture);
    // The brightest channel, as the shader scales it back.
    float brightest = 0;
    const auto& px = uncut.texture->pixels();
    for (size_t i = 0; i < px.size(); i += 4) {
        brightest = std::max(brightest, std::max({px[i], px[i + 1], px[i + 2]}) / 255.0f * uncut.scale);
        ASSERT_EQ(px[i + 3], field[i]) << "the height rides along in alpha";
    }
    EXPECT_GT(brightest, 1.03f) << "tips lit brighter than their colour are kept, not cut at 1";
}

/*
 * Builds a flat band along a spline and checks its size, texture coordinates and rebuilds. The
 * ribbon uses the SplineComputer on the same object and makes its mesh when a frame runs, so each
 * change is followed by Frames before the mesh is read.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "libs/spline/SplineRibbon.h"
#include "tests/support/RuntimeFixture.h"

using engine::Vector3;

namespace {
class RibbonTest : public hftest::RuntimeTest {};
}  // namespace

TEST_F(RibbonTest, BandFollowsTheSplineWithUvAlongItsLength) {
    auto* go = engine::GameObject::Create("Road");
    auto* s = go->AddComponent<spline::SplineComputer>();
    s->SetPoints({{{0, 0, 0}}, {{0, 0, 8}}});
    auto* ribbon = go->AddComponent<spline::SplineRibbon>();
    ribbon->SetWidth(2);
    ribbon->SetUvScale(0.5f);
    Frames(1);
    const auto& m = *ribbon->mesh();
    ASSERT_FALSE(m.positions.empty());
    engine::Bounds b = m.bounds();
    // Width 2 is split evenly about the spline, giving x from -1 to 1.
    EXPECT_NEAR(b.min().x, -1, 1e-4);
    EXPECT_NEAR(b.max().x, 1, 1e-4);
    EXPECT_NEAR(b.max().z, 8, 1e-4);
    float maxV = 0;
    for (auto uv : m.uvs) maxV = std::max(maxV, uv.y);
    EXPECT_NEAR(maxV, 4.0f, 1e-4);  // 8 units at 0.5 per unit
    EXPECT_EQ(m.indices.size() % 3, 0u);
    int builds = ribbon->buildCount();
    Frames(3);
    EXPECT_EQ(ribbon->buildCount(), builds);  // nothing changed
    // Moving a point must cause exactly one new build in the next frame, although no ribbon setter
    // was called.
    s->SetPoint(1, {{3, 0, 8}});
    Frames(1);
    EXPECT_EQ(ribbon->buildCount(), builds + 1);
}

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/BoardFixture.h"

using namespace hayfield;
using engine::Vector3;

class MeadowTest : public hftest::BoardTest {};

// The meadow is drawn as a split plane in parts: together they cover the old top face exactly once everywhere but
// under the soil, where it leaves a hole the soil hides (its rim still reaches under the soil's
// edge, so no crack shows), every triangle faces up as the cube's top did, and the meadow keeps
// its collider.
TEST_F(MeadowTest, PlaneCoversTheTopFaceOnceButUnderTheSoil) {
    PuzzleBoard* board = BuildBoard("map:\n  . > . . .\n  v . . . .\n  . ^ . . .\nopen: E\n");
    ASSERT_TRUE(board);
    engine::Transform* world = board->transform()->Find("World");
    ASSERT_TRUE(world);
    engine::Transform *meadow = world->Find("Meadow"), *soil = world->Find("Soil");
    ASSERT_TRUE(meadow && soil);
    EXPECT_FALSE(meadow->gameObject()->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(meadow->gameObject()->GetComponent<engine::BoxCollider>());
    const Vector3 mc = meadow->position(), ms = meadow->lossyScale(), sc = soil->position(), ss = soil->lossyScale();
    // Every part's triangles, in world space.
    std::vector<Vector3> p;
    std::vector<uint32_t> indices;
    int parts = 0;
    for (int i = 0; i < world->childCount(); ++i) {
        engine::Transform* part = world->GetChild(i);
        if (part->gameObject()->name() != "MeadowPart") continue;
        ++parts;
        auto* renderer = part->gameObject()->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->shadowCastingMode(), engine::ShadowCastingMode::Off);
        EXPECT_EQ(renderer->sharedMaterial(), meadow->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial());
        const engine::Mesh& mesh = *part->gameObject()->GetComponent<engine::MeshFilter>()->mesh();
        const auto first = static_cast<uint32_t>(p.size());
        for (const Vector3& v : mesh.positions) p.push_back(part->TransformPoint(v));
        for (uint32_t k : mesh.indices) indices.push_back(first + k);
    }
    EXPECT_GT(parts, 1);
    for (const Vector3& v : p) ASSERT_NEAR(v.y, mc.y + ms.y * 0.5f, 1e-5f);

    // The winding of the unit cube's face turned up.
    auto up = engine::Mesh::Primitive(engine::PrimitiveType::Cube);
    float want = 0;
    for (size_t t = 0; t < up->indices.size(); t += 3) {
        const Vector3 a = up->positions[up->indices[t]], b = up->positions[up->indices[t + 1]], c = up->positions[up->indices[t + 2]];
        if (a.y > 0.4f && b.y > 0.4f && c.y > 0.4f) want = Vector3::Cross(b - a, c - a).y;
    }
    ASSERT_NE(want, 0);
    auto cross = [&](Vector3 a, Vector3 b, Vector3 c) { return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x); };
    for (size_t t = 0; t < indices.size(); t += 3) {
        const float y = Vector3::Cross(p[indices[t + 1]] - p[indices[t]], p[indices[t + 2]] - p[indices[t]]).y;
        ASSERT_GT(y * want, 0) << "triangle " << t / 3;
    }
    auto covers = [&](float x, float z) {
        int n = 0;
        const Vector3 q{x, 0, z};
        for (size_t t = 0; t < indices.size(); t += 3) {
            const Vector3 a = p[indices[t]], b = p[indices[t + 1]], c = p[indices[t + 2]];
            const float d1 = cross(a, b, q), d2 = cross(b, c, q), d3 = cross(c, a, q);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) ++n;
        }
        return n;
    };
    // Points over the whole face, off the grid's lines, and across the soil's edge.
    const float hx = ms.x * 0.5f, hz = ms.z * 0.5f, sx = ss.x * 0.5f, sz = ss.z * 0.5f;
    int inHole = 0;
    for (float u = -0.9937f; u < 1; u += 0.0517f)
        for (float v = -0.9913f; v < 1; v += 0.0471f) {
            for (float scale : {1.0f, 0.0f}) {
                // scale 1: the whole meadow; 0: a band around the soil's footprint.
                const float x = scale ? mc.x + u * hx : sc.x + u * (sx + 0.3f), z = scale ? mc.z + v * hz : sc.z + v * (sz + 0.3f);
                const bool underSoil = std::fabs(x - sc.x) < sx && std::fabs(z - sc.z) < sz;
                const int n = covers(x, z);
                if (underSoil && n == 0) {
                    ++inHole;
                    continue;
                }
                ASSERT_EQ(n, 1) << "at " << x << ", " << z;
            }
        }
    EXPECT_GT(inHole, 0);  // there is a hole, and only under the soil
}

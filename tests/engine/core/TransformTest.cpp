#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

using TransformTest = hftest::RuntimeTest;

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A child's world matrix must be the parent's times its local TRS, bit for bit (the golden traces
// and the physics see these floats), whichever way the transform works it out.
void ExpectSameBits(const Matrix4x4& got, const Matrix4x4& want, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Bits(got.m[i]), Bits(want.m[i])) << what << ", entry " << i;
}

TEST_F(TransformTest, ChildWorldMatricesMatchTheFullProductBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Pose {
        Vector3 p;
        Quaternion r;
        Vector3 s;
    };
    // Parents with zeros of both signs in their matrices, turns, mirrors and a non-finite scale.
    const Pose parents[] = {
        {{0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
        {{-0.0f, 3, -0.0f}, Quaternion::identity(), {-1, 1, 1}},
        {{1.5f, -0.25f, 7}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
        {{-2, 0, 1e-30f}, Quaternion::Euler(30, -45, 170), {2, -0.5f, 3}},
        {{5, 5, 5}, Quaternion{-0.0f, 0, -0.0f, 1}, {1e-20f, 1, -1}},
        {{1, 2, 3}, Quaternion::Euler(10, 0, 0), {inf, 1, 1}},
    };
    // Children at rest on the parent (the shortcut's case, with signed zeros), and moved ones.
    const Pose children[] = {
        {{0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
        {{-0.0f, 0, -0.0f}, Quaternion{-0.0f, -0.0f, 0, 1}, {1, 1, 1}},
        {{0, 0.5f, 0}, Quaternion::identity(), {1, 1, 1}},
        {{0, 0, 0}, Quaternion::Euler(0, 0, 90), {1, 1, 1}},
        {{0, 0, 0}, Quaternion::identity(), {1, -1, 1}},
    };
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform(), false);
    Transform* pt = parent->transform();
    Transform* ct = child->transform();
    for (const Pose& pp : parents)
        for (const Pose& cp : children) {
            pt->SetLocalPosition(pp.p);
            pt->SetLocalRotation(pp.r);
            pt->SetLocalScale(pp.s);
            ct->SetLocalPosition(cp.p);
            ct->SetLocalRotation(cp.r);
            ct->SetLocalScale(cp.s);
            // Read the child first, so it works out its parent on the way.
            const Matrix4x4 got = ct->localToWorldMatrix();
            const Matrix4x4 want = pt->localToWorldMatrix() * Matrix4x4::TRS(cp.p, ct->localRotation(), cp.s);
            ExpectSameBits(got, want, "child matrix");
            const Vector3 point = ct->TransformPoint({0.25f, -0.0f, 0});
            const Vector3 wantPoint = want.MultiplyPoint3x4({0.25f, -0.0f, 0});
            EXPECT_EQ(Bits(point.x), Bits(wantPoint.x));
            EXPECT_EQ(Bits(point.y), Bits(wantPoint.y));
            EXPECT_EQ(Bits(point.z), Bits(wantPoint.z));
        }
}

}  // namespace

/*
 * Checks rotation and matrix maths mostly by applying the results to vectors, which pins down the
 * conventions (left-handed frame, +z forward, angles in degrees) and not the stored numbers.
 * Rotations are compared by the size of their dot product, and round trips by whether they give
 * back the starting value within a tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Yaw 90 turns forward (+z) to +x in a left-handed frame.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Pitch 90 turns forward down.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    // The rightmost factor acts first: roll 45 about z, then pitch 30 about x, then yaw 90 about
    // y.
    Quaternion zxy = Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 45);
    Quaternion e = Quaternion::Euler(30, 90, 45);
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1 and
    // its absolute value is compared.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(zxy, e)), 1.0f, 1e-5f);
}

TEST(MathTest, EulerRoundTripsAndLookRotationFaces) {
    struct Case { Vector3 e; } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 350}}, {{80, 135, 5}}};
    for (auto c : cases) {
        Quaternion q = Quaternion::Euler(c.e);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_NEAR(std::fabs(Quaternion::Dot(q, back)), 1.0f, 1e-4f);
    }
    Vector3 dir = Vector3(1, 0, 1).normalized();
    Quaternion look = Quaternion::LookRotation(dir);
    ExpectNear(look * Vector3::forward(), dir);
    // The direction lies in the horizontal plane, so facing it is pure yaw and up must stay up.
    ExpectNear(look * Vector3::up(), Vector3::up());
    ExpectNear(Quaternion::Inverse(look) * (look * Vector3(1, 2, 3)), {1, 2, 3});
    Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
}

TEST(MathTest, MatrixInverseUndoesTrs) {
    // The scale is uneven but has no zero, since a zero would leave the matrix without an inverse.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 50, 70), {2, 3, 4});
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({4, 5, 6})), {4, 5, 6}, 1e-3f);
    // Perspective: a point on the axis in front of the camera maps to the clip centre.
    Vector3 ndc = Matrix4x4::Perspective(60, 1, 0.1f, 100).MultiplyPoint({0, 0, 10});
    ExpectNear({ndc.x, ndc.y, 0}, {0, 0, 0});
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

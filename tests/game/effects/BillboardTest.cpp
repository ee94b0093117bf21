/*
 * Checks that a Billboard copies the rotation of the main camera, turned by its angle, and does so
 * within the same frame as a camera turn. Each test makes a sign with an unrelated rotation, runs
 * frames and compares the directions of sign and camera. The camera and the angle are taken when
 * the billboard starts, so the angle must be set before the first frame.
 */
#include "game/effects/Billboard.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;
using hayfield::Billboard;

namespace {
// Turns its camera once, in the update of the frame it is told to.
class Turner final : public Component {
public:
    // Set by the test and cleared by the next Update, so one request gives exactly one turn.
    bool turnNow = false;
    void Update() override {
        if (!turnNow) return;
        turnNow = false;
        // Multiplying on the right turns about the camera's own up axis. On the left it would be
        // the world's.
        transform()->SetRotation(transform()->rotation() * Quaternion::AngleAxis(30, Vector3::up()));
    }
};

// Holds a tagged main camera that is both pitched and turned, so an axis mixed up in the billboard
// shows in the result.
class BillboardTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        hftest::RuntimeTest::SetUp();
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 10, -7});
        go->transform()->SetEulerAngles({58, 20, 0});
        cam = go->AddComponent<Camera>();
    }
    // The sign starts at a rotation that matches neither camera direction, so a billboard that
    // does nothing cannot pass.
    Billboard* Make(float angle) {
        auto* go = GameObject::Create("Sign");
        go->transform()->SetPosition({1, 0.5f, 2});
        go->transform()->SetEulerAngles({10, 70, 5});
        auto* b = go->AddComponent<Billboard>();
        b->SetAngle(angle);
        return b;
    }
    static void ExpectNear(Vector3 a, Vector3 b, const char* what) {
        EXPECT_LT(Vector3::Distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                  << b.x << ", " << b.y << ", " << b.z << ")";
    }
    Camera* cam = nullptr;
};
}  // namespace

TEST_F(BillboardTest, AngleZeroTakesTheCameraRotationExactly) {
    Billboard* b = Make(0);
    Frames(1);
    // A dot product near 1 means the whole rotation agrees, including the roll that the forward
    // direction alone would not show.
    EXPECT_GT(Quaternion::Dot(b->transform()->rotation(), cam->transform()->rotation()), 0.99999f);
    ExpectNear(b->transform()->forward(), cam->transform()->forward(), "+z looks the camera's way");
}

TEST_F(BillboardTest, DefaultTurnPointsLocalZBackAtTheCamera) {
    Billboard* b = Make(180);
    EXPECT_EQ(b->angle(), 180.0f);
    Frames(1);
    ExpectNear(b->transform()->forward(), -cam->transform()->forward(), "+z against the view");
    ExpectNear(b->transform()->up(), cam->transform()->up(), "upright as the camera");
}

TEST_F(BillboardTest, ACameraTurnTurnsTheObjectTheSameFrame) {
    Billboard* b = Make(180);
    Frames(1);
    Quaternion before = b->transform()->rotation();
    // A turn about the camera's own vertical axis, made in this frame's update.
    cam->gameObject()->AddComponent<Turner>();
    Frames(1);
    cam->GetComponent<Turner>()->turnNow = true;
    Frames(1);
    // The sign must have turned by the camera's 30 degrees already. Following one frame late would
    // leave the angle at 0.
    EXPECT_NEAR(Quaternion::Angle(before, b->transform()->rotation()), 30.0f, 0.05f);
    ExpectNear(b->transform()->forward(), -cam->transform()->forward(), "still facing the camera");
}

// Changes the angle, the tag and both cameras after the first frame. The old camera is moved as
// well, so the sign must still follow it and not just keep its old rotation.
TEST_F(BillboardTest, FollowsTheCameraOfStartAndIgnoresLaterAngles) {
    Billboard* b = Make(0);
    Frames(1);
    b->SetAngle(90);
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    other->gameObject()->SetTag("MainCamera");
    other->transform()->SetEulerAngles({0, -45, 0});
    cam->gameObject()->SetTag("Untagged");
    cam->transform()->SetEulerAngles({30, 0, 0});
    Frames(1);
    ExpectNear(b->transform()->forward(), cam->transform()->forward(), "the first camera, angle 0");
}

/*
 * Drives a rider along a straight road and checks where it starts, how fast it moves and what
 * happens at the end. The fixture builds a road object with a SplineComputer and a rider whose
 * SplineFollower points at it. SetFollow(true) projects the rider onto the nearest point of the
 * road, and each frame after that moves it by speed times frame time. Positions are compared in
 * world space, so the road's own transform counts.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "libs/spline/SplineFollower.h"
#include "tests/support/RuntimeFixture.h"

using engine::GameObject;
using engine::Vector3;
using namespace spline;

namespace {

class FollowerTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        auto* road = GameObject::Create("Road");
        // With the road at z 10 and points from 0 to 6, the world path runs from z 10 to z 16.
        road->transform()->SetPosition({0, 0, 10});  // points are local to the road
        computer = road->AddComponent<SplineComputer>();
        computer->SetPoints({{{0, 0, 0}}, {{0, 0, 6}}});
        rider = GameObject::Create("Rider");
        follower = rider->AddComponent<SplineFollower>();
        follower->SetSpline(computer);
        follower->SetFollowSpeed(3.0f);
    }
    SplineComputer* computer = nullptr;
    GameObject* rider = nullptr;
    SplineFollower* follower = nullptr;
};

}  // namespace

TEST_F(FollowerTest, StartsFromTheNearestPointAndMovesAtItsSpeed) {
    rider->transform()->SetPosition({2, 0, 12});  // beside the road, a third of the way along
    Frames(1);
    EXPECT_EQ(rider->transform()->position(), Vector3(2, 0, 12));  // nothing until following starts
    follower->SetFollow(true);
    // No frame has run since SetFollow, so the snap from x 2 to x 0 happens inside that call.
    EXPECT_NEAR((rider->transform()->position() - Vector3(0, 0, 12)).magnitude(), 0, 1e-4);
    Frames(30);  // half a second at 3 units per second
    EXPECT_NEAR(rider->transform()->position().z, 13.5f, 1e-3);
    EXPECT_NEAR((rider->transform()->forward() - Vector3::forward()).magnitude(), 0, 1e-4);
}

TEST_F(FollowerTest, EndBehaviours) {
    struct Case {
        FollowWrap wrap;
        float expectZ;  // after 2.5 s from the start of a 6-unit road at 3 units/s
        int ends, beginnings;
    };
    // 2.5 s at 3 units/s is 7.5 units, 1.5 more than the road has. Stop stays at 16, Loop goes on
    // from the start to 10 + 1.5 = 11.5, and PingPong comes back to 16 - 1.5 = 14.5.
    Case cases[] = {
        {FollowWrap::Stop, 16.0f, 1, 0},
        {FollowWrap::Loop, 11.5f, 1, 0},
        {FollowWrap::PingPong, 14.5f, 1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        int ends = 0, beginnings = 0;
        // The cases share one follower and PingPong turns its direction round, so direction and
        // callbacks are set afresh each time. PingPong has to stay last, because the checks after
        // the loop read the state it leaves.
        follower->SetDirection(SplineDirection::Forward);
        follower->SetWrapMode(c.wrap);
        follower->SetOnEndReached([&] { ++ends; });
        follower->SetOnBeginningReached([&] { ++beginnings; });
        // This is one unit before the road, so the projection puts the rider at the road's start,
        // z 10.
        rider->transform()->SetPosition({0, 0, 9});
        follower->SetFollow(true);
        Frames(150);
        EXPECT_NEAR(rider->transform()->position().z, c.expectZ, 1e-2);
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(beginnings, c.beginnings);
    }
    EXPECT_EQ(follower->direction(), SplineDirection::Backward);  // ping-pong turned round
    EXPECT_NEAR((rider->transform()->forward() - Vector3::back()).magnitude(), 0, 1e-4);
}

TEST_F(FollowerTest, FollowsAMovedRoadAndWaitsForASpline) {
    follower->SetSpline(nullptr);
    rider->transform()->SetPosition({0, 0, 11});
    follower->SetFollow(true);  // no spline yet: nothing moves
    Frames(2);
    EXPECT_EQ(rider->transform()->position(), Vector3(0, 0, 11));
    follower->SetSpline(computer);
    Frames(1);  // projects on the first frame it has a spline
    EXPECT_NEAR(rider->transform()->position().z, 11.0f, 1e-4);
    // The spline is read through the road's transform each frame, so a sideways move of 5 carries
    // the rider along.
    computer->transform()->SetPosition({5, 0, 10});
    Frames(1);
    EXPECT_NEAR(rider->transform()->position().x, 5.0f, 1e-4);
    follower->SetFollow(false);
    Vector3 at = rider->transform()->position();
    Frames(10);
    // Compared exactly: once following is off, the follower must not write the position at all.
    EXPECT_EQ(rider->transform()->position(), at);
}

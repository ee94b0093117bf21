/*
 * Steps an Animator frame by frame and checks its state, the colour it animates and the transform
 * it moves. The fixture puts the character controller on a fresh object; the tests then set
 * triggers or bools, run frames and look at the outcome. A parameter change takes effect when a
 * frame runs, so state checks come after a Frames call. The last test needs no object: it parses
 * controllers from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

class AnimatorTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        boy = GameObject::Create("Boy");
        animator = boy->AddComponent<Animator>();
        animator->SetController(AnimatorController::Character());
        // The callback stores the animated value in the fixture, so tests can read the colour
        // without a renderer or material.
        animator->BindProperty("color", {1, 1, 1, 1}, [this](const Vector4& c) { color = c; });
    }
    GameObject* boy = nullptr;
    Animator* animator = nullptr;
    Vector4 color{1, 1, 1, 1};
};

}  // namespace

TEST_F(AnimatorTest, AngryTriggerPlaysOnceThenIdles) {
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Angry");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Angry");
    EXPECT_FALSE(animator->GetBool("Angry"));  // consumed by the transition
    Frames(24);  // 0.4 s in: flushed red
    // Red means that green drops while the red channel stays at 1.
    EXPECT_LT(color.y, 0.5f);
    EXPECT_NEAR(color.x, 1.0f, 1e-5);
    // Brings the count since the trigger to 85 frames, about 1.4 s, by which time the state has
    // ended without a further parameter change.
    Frames(60);
    EXPECT_EQ(animator->currentState(), "Idle");
    Frames(120);
    EXPECT_EQ(animator->currentState(), "Idle");  // no second angry without a second trigger
    EXPECT_NEAR(color.y, 1.0f, 1e-4);
}

TEST_F(AnimatorTest, UnknownNamesAndResetDoNothing) {
    animator->SetTrigger("Happy");
    EXPECT_FALSE(animator->HasParameter("Happy"));
    animator->SetTrigger("Angry");
    // Taken back before a frame runs, so no transition gets to see the trigger.
    animator->ResetTrigger("Angry");
    Frames(5);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetBool("Walk", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Walk");
}

TEST_F(AnimatorTest, OffsetsRideOnTopOfOtherWriters) {
    // A tween walking the character out writes its local position every frame; the clip's bob
    // must add to that, not fight it or drift.
    animator->SetBool("Walk", true);
    for (int i = 1; i <= 60; ++i) {
        boy->transform()->SetLocalPosition({0, 0, i * 0.05f});
        Frames(1);
        // The loop writes y as 0 before each frame, so what is read here is the clip's offset
        // alone.
        float bob = boy->transform()->localPosition().y;
        EXPECT_NEAR(boy->transform()->localPosition().z, i * 0.05f, 1e-5);
        EXPECT_GE(bob, -1e-5f);
        EXPECT_LE(bob, 0.081f);
    }
    // Nobody else writes now: the offset is swapped, not accumulated.
    Frames(120);
    // The last write was 60 * 0.05 = 3.0. Over these 120 frames an offset added again and again
    // would carry y past the limit checked next.
    EXPECT_NEAR(boy->transform()->localPosition().z, 3.0f, 1e-4);
    EXPECT_LE(boy->transform()->localPosition().y, 0.081f);
    animator->SetEnabled(false);  // the rest pose comes back
    EXPECT_NEAR(boy->transform()->localPosition().y, 0.0f, 1e-5);
    EXPECT_NEAR(boy->transform()->localScale().y, 1.0f, 1e-5);
}

TEST(AnimatorController, JsonDefinesAndReportsProblems) {
    auto good = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "Go", "type": "Trigger"}],
        "states": [{"name": "A"}, {"name": "B", "clip": {"length": 0.5, "tracks": [
            {"path": "Arm", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}]}}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
                        {"from": "B", "to": "A", "exitTime": 1}]})"));
    ASSERT_TRUE(good);
    // Keys are time first, then x, y, z. At 0.25 s, halfway between the keys at 0 and 0.5 s, x is
    // halfway from 0 to 90.
    EXPECT_EQ(good->states[1].clip.tracks[0].Evaluate(0.25f).x, 45.0f);
    struct Case {
        const char* json;
        const char* expect;
    };
    // Each row breaks one rule and names a fragment of its message; the last has a key at time 1
    // before one at time 0.
    Case bad[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "X", "exitTime": 1}]})", "unknown state \"X\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]})", "unknown parameter \"P\""},
        {R"({"parameters": [{"name": "P", "type": "Toggle"}], "states": [{"name": "A"}]})", "not one of"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "localScale", "keys": [[1, 1], [0, 2]]}]}}]})", "time order"},
    };
    for (auto& c : bad) {
        SCOPED_TRACE(c.json);
        std::string err;
        // The error argument is optional, as the valid case above leaves it out; here it receives
        // the reason.
        EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(c.json), &err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}

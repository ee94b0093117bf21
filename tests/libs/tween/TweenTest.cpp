/*
 * Runs tweens on objects in a headless runtime and checks values, callbacks and handle state at
 * chosen frames. Each test builds a tween through a chained call, steps the runtime, then compares
 * the target with a value worked out from start, end, ease and elapsed time. Tweens advance only
 * while frames are stepped, so code between creation and the first step can still change where one
 * starts. Callbacks capture locals of the test by reference and count into them. Later tests cover
 * ends other than running out: kills, destroyed objects and slots that are used again.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "libs/tween/Tweens.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

// Frames per second the tests count in. The expected values hold only while the fixture advances
// time by 1/60 s a frame.
constexpr int FPS = 60;

// Compares axis by axis with an absolute tolerance, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        go = GameObject::Create("target");
        tr = go->transform();
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 0.25 s gives 15.5, cut to 15 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * FPS + 0.5f)); }
    GameObject* go = nullptr;
    Transform* tr = nullptr;
};

}  // namespace

TEST_F(TweenTest, MoveReadsItsStartOnItsFirstUpdateAndEndsOnTime) {
    int completed = 0;
    tween::Move(tr, {4, 0, 0}, 2).SetEase(tween::Ease::Linear).OnComplete([&] { ++completed; });
    tr->SetPosition({2, 0, 0});  // before the first update: this is where the move starts
    // Halfway from 2 to 4 is 3. A start read at creation, when x was 0, would give 2 here.
    Seconds(1);
    ExpectNear(tr->position(), {3, 0, 0});
    // 60 + 59 = 119 of the 120 frames have run, so the move must still be open. The next single
    // frame has to end it.
    Frames(FPS - 1);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    ExpectNear(tr->position(), {4, 0, 0});
    // An ended tween leaves the active count in the same frame that calls OnComplete.
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelayDefersTheStartValue) {
    auto t = tween::Move(tr, {1, 0, 0}, 1).SetDelay(1);
    Seconds(0.5f);
    tr->SetPosition({-1, 0, 0});  // still in the delay
    Seconds(1);                   // 0.5 s into the move: OutQuad gives 0.75 of the way
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so x is -1 + 1.5 = 0.5. A start read before
    // the delay ended would be 0 and give 0.75.
    EXPECT_NEAR(tr->position().x, -1 + 2 * 0.75f, 1e-3f);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, GameTimeScalesAndUnscaledDoesNot) {
    Time::SetTimeScale(0.5f);
    auto scaled = tween::Move(tr, {1, 0, 0}, 1).SetEase(tween::Ease::Linear);
    GameObject* other = GameObject::Create("other");
    // SetUpdate(true) puts this tween on unscaled time. It ends after 1 s of frames, while the
    // scaled one has seen only 0.5 s and stands at 0.5.
    auto unscaled = tween::Move(other->transform(), {1, 0, 0}, 1).SetEase(tween::Ease::Linear).SetUpdate(true);
    Seconds(1);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_NEAR(tr->position().x, 0.5f, 1e-3f);
    Seconds(1);
    EXPECT_FALSE(scaled.IsActive());
    // The scale is set through a static call, not on the fixture, so the test puts it back. EXPECT
    // failures above do not return early, so this line is still reached.
    Time::SetTimeScale(1);
}

TEST_F(TweenTest, InfiniteYoyoBreathesAroundARelativeEnd) {
    tr->SetLocalScale({1, 2, 1});
    int completed = 0;
    // Relative means the end is the start plus 0.1, so y swings between 2 and 2.1. Each one-second
    // loop is a single leg, up or down.
    auto breath = tween::ScaleY(tr, 0.1f, 1)
                      .SetRelative()
                      .SetEase(tween::Ease::InOutSine)
                      .SetLoops(-1, tween::LoopType::Yoyo)
                      .OnComplete([&] { ++completed; });
    const float expected[] = {2.1f, 2.0f, 2.1f, 2.0f};
    for (float y : expected) {
        Seconds(1);
        EXPECT_NEAR(tr->localScale().y, y, 1e-3f);
        // ScaleY must leave the other axes as they were.
        EXPECT_FLOAT_EQ(tr->localScale().x, 1);
    }
    Seconds(0.5f);
    // The fifth leg goes up again, and InOutSine is at exactly half at half time: 2 + 0.05.
    EXPECT_NEAR(tr->localScale().y, 2.05f, 1e-3f);
    EXPECT_TRUE(breath.IsActive());
    EXPECT_EQ(breath.CompletedLoops(), 4);
    // Ends of single loops do not count as completion, so an endless tween has not called
    // OnComplete after four of them.
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, FiniteLoopsRestartAndComplete) {
    int completed = 0;
    // With no loop type given, each loop starts over from the first value. Three loops of 0.5 s
    // last 1.5 s together.
    tween::MoveLocal(tr, {1, 0, 0}, 0.5f).SetEase(tween::Ease::Linear).SetLoops(3).OnComplete([&] { ++completed; });
    Seconds(0.75f);
    EXPECT_NEAR(tr->localPosition().x, 0.5f, 1e-3f);  // second loop, halfway
    Seconds(0.75f);
    // One call for the whole run, not one per loop, and the target stays at the end value instead
    // of jumping back.
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(tr->localPosition().x, 1, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompletingUnlessAsked) {
    int completed = 0;
    auto t = tween::Move(tr, {2, 0, 0}, 2).SetEase(tween::Ease::Linear).OnComplete([&] { ++completed; });
    Seconds(1);
    t.Kill();
    // Enough time to reach x = 2 if the killed tween were still running.
    Seconds(2);
    EXPECT_NEAR(tr->position().x, 1, 1e-3f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // on an ended handle: nothing
    EXPECT_EQ(completed, 0);

    auto u = tween::Move(tr, {5, 0, 0}, 2).OnComplete([&] { ++completed; });
    Seconds(0.5f);
    // Kill(true) on a running tween jumps to the end value and calls OnComplete at once, with no
    // further frame. The count of 1 comes from this tween alone.
    u.Kill(true);
    EXPECT_EQ(completed, 1);
    ExpectNear(tr->position(), {5, 0, 0});
}

TEST_F(TweenTest, KillByTargetAndById) {
    GameObject* other = GameObject::Create("other");
    // Two tweens share the target tr, so killing by target must report 2 and spare the one on the
    // other transform.
    tween::Move(tr, {1, 0, 0}, 1);
    tween::Scale(tr, 2.0f, 1);
    auto keep = tween::Move(other->transform(), {1, 0, 0}, 1);
    float v = 0;
    // This tween works through a getter and setter and is given no target object, so the test
    // reaches it by its id.
    auto tagged = tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1).SetId(7);
    EXPECT_EQ(tween::Kill(tr), 2);
    EXPECT_EQ(tween::KillId(7), 1);
    EXPECT_FALSE(tagged.IsActive());
    EXPECT_TRUE(keep.IsActive());
    Seconds(1);
    // The kills came before any frame, so neither the position nor v was ever written.
    ExpectNear(tr->position(), {0, 0, 0});
    EXPECT_EQ(v, 0);
}

TEST_F(TweenTest, LinkedTweenDiesWithItsObjectWithoutCallbacks) {
    int updates = 0, completed = 0;
    float value = 0;
    // The getter and setter touch only a local float, not the object. SetLink is therefore the
    // only thing that ties this tween to go.
    auto t = tween::To([&] { return value; }, [&](float x) { value = x; }, 10.0f, 1)
                 .SetLink(go)
                 .OnUpdate([&] { ++updates; })
                 .OnComplete([&] { ++completed; });
    Seconds(0.5f);
    // Snapshot taken before the destroy. Any later update would change the count or the value.
    int seen = updates;
    float at = value;
    Object::Destroy(go);
    Frames(1);  // the destroy happens at the end of this frame; the tween is already dead
    Seconds(1);
    EXPECT_EQ(updates, seen);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(value, at);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
    GameObject* other = GameObject::Create("other");
    int completed = 0;
    // No SetLink here: losing its own target must be enough to end the tween, and OnComplete stays
    // silent.
    auto t = tween::Move(other->transform(), {1, 0, 0}, 1).OnComplete([&] { ++completed; });
    Frames(2);
    Object::Destroy(other);
    Seconds(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, FromSetsTheStartAtOnceAndAnimatesBackToTheCurrentValue) {
    tr->SetLocalScale({1, 2, 3});
    // From with a value sets the start and keeps the given end, so half of 0.5 s gives half of {1,
    // 2, 3}.
    tween::Scale(tr, Vector3{1, 2, 3}, 0.5f).From(Vector3::zero()).SetEase(tween::Ease::Linear);
    ExpectNear(tr->localScale(), {0, 0, 0});  // at once, before any frame
    Seconds(0.25f);
    ExpectNear(tr->localScale(), {0.5f, 1, 1.5f});
    Seconds(0.25f);
    ExpectNear(tr->localScale(), {1, 2, 3});

    // From() without a value takes the position at the call as the end, so it is set to a known
    // one first.
    tr->SetPosition({0, 0, 0});
    tween::Move(tr, {3, 0, 0}, 1).From();  // the given end becomes the start
    ExpectNear(tr->position(), {3, 0, 0});
    Seconds(1);
    ExpectNear(tr->position(), {0, 0, 0});
}

TEST_F(TweenTest, RelativeMoveAddsToTheStart) {
    tr->SetPosition({1, 1, 1});
    tween::Move(tr, {0, 2, 0}, 1).SetRelative();
    Seconds(1);
    // {1, 1, 1} + {0, 2, 0}. Taken as an absolute end, the move would finish at {0, 2, 0}.
    ExpectNear(tr->position(), {1, 3, 1});
}

TEST_F(TweenTest, LocalEulerTurnsTheShortestWayPerAxis) {
    tr->SetLocalEulerAngles({0, 350, 0});
    tween::RotateLocalEuler(tr, {0, 10, 0}, 1).SetEase(tween::Ease::Linear);
    Seconds(0.5f);
    // Halfway through a 20-degree turn across 0, not a 340-degree turn through 180.
    float y = tr->localEulerAngles().y;
    // Rounding may leave the angle just above 0 or just below 360, and both mean the same heading.
    EXPECT_TRUE(y < 0.1f || y > 359.9f) << y;
    Seconds(0.5f);
    // Compares the angle between rotations, because one rotation can be written as different Euler
    // angles.
    EXPECT_NEAR(Quaternion::Angle(tr->localRotation(), Quaternion::Euler(0, 10, 0)), 0, 0.05f);
}

TEST_F(TweenTest, WorldRotationSlerpsToTheEnd) {
    Quaternion end = Quaternion::Euler(0, 90, 0);
    tween::Rotate(tr, end, 1).SetEase(tween::Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(Quaternion::Angle(tr->rotation(), Quaternion::Euler(0, 45, 0)), 0, 0.05f);
    Seconds(0.5f);
    EXPECT_NEAR(Quaternion::Angle(tr->rotation(), end), 0, 0.05f);
}

TEST_F(TweenTest, PathStartsWhereTheTargetIsAndCurvesThroughEveryWaypoint) {
    std::vector<Vector3> waypoints{{2, 0, 0}, {2, 0, 2}, {4, 1, 2}};
    auto t = tween::Path(tr, waypoints, 2).SetEase(tween::Ease::Linear);
    tr->SetPosition({0, 0, -1});  // moved after creation: the path starts here
    std::vector<Vector3> trail;
    // One sample per frame, so trail[i] is the position after frame i + 1 and the last sample
    // falls on the tween's end.
    for (int i = 0; i < 2 * FPS; ++i) {
        Frames(1);
        trail.push_back(tr->position());
    }
    EXPECT_FALSE(t.IsActive());
    // The first sample is already one step along the path, hence the wider tolerance.
    ExpectNear(trail.front(), {0, 0, -1}, 0.2f);
    ExpectNear(trail.back(), {4, 1, 2}, 1e-3f);
    for (Vector3 w : waypoints) {
        float best = 1e9f;
        // Samples need not fall on a waypoint. The curve is roughly 6.5 long over 120 frames,
        // about 0.055 a step, so the nearest sample of a curve through the point lies well within
        // 0.08.
        for (Vector3 p : trail) best = std::min(best, (p - w).magnitude());
        EXPECT_LT(best, 0.08f) << w.x << "," << w.y << "," << w.z;
    }
    // Constant speed: equal steps along the curve.
    float first = (trail[1] - trail[0]).magnitude(), mid = (trail[61] - trail[60]).magnitude();
    EXPECT_NEAR(first, mid, 0.2f * mid);
}

TEST_F(TweenTest, ColourHoldersFadeTheirAlpha) {
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetColor({1, 0.5f, 0.25f, 1});
    auto* group = GameObject::Create("ui")->AddComponent<CanvasGroup>();
    tween::Fade(sprite, 0, 0.5f);  // project default ease (OutQuad)
    tween::Fade(group, 0.2f, 1).SetEase(tween::Ease::Linear);
    Seconds(0.25f);
    // OutQuad at half time has covered 0.75 of the way from 1 to 0, which leaves 0.25. Green must
    // not change.
    EXPECT_NEAR(sprite->color().a, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(sprite->color().g, 0.5f);
    // The sprite's fade ended at 0.5 s and has to hold 0 while the group's fade runs its full
    // second.
    Seconds(0.75f);
    EXPECT_NEAR(sprite->color().a, 0, 1e-4f);
    EXPECT_NEAR(group->alpha(), 0.2f, 1e-4f);
}

TEST_F(TweenTest, CustomTweensOfEveryKindReadTheirStartAndReachTheirEnd) {
    Vector3 v{2, 0, 0};
    Quaternion q = Quaternion::identity();
    Color c{0, 0, 0, 1};
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetColor({1, 1, 1, 1});
    // The type of the end value selects the kind of tween: vector, rotation or colour.
    tween::To([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3{4, 2, 0}, 1).SetEase(tween::Ease::Linear);
    tween::To([&] { return q; }, [&](Quaternion x) { q = x; }, Quaternion::Euler(0, 90, 0), 1)
        .SetEase(tween::Ease::Linear);
    tween::To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 0.5f, 0, 0}, 1).SetEase(tween::Ease::Linear);
    tween::ColorTo(sprite, Color{0, 0, 1, 1}, 1).SetEase(tween::Ease::Linear);
    Seconds(0.5f);
    ExpectNear(v, {3, 1, 0});
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 45, 0)), 0, 0.05f);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.g, 0.25f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    EXPECT_NEAR(sprite->color().r, 0.5f, 1e-3f);
    // Blue is 1 at both ends, so it must still be 1 halfway while red falls.
    EXPECT_NEAR(sprite->color().b, 1, 1e-3f);
    Seconds(0.5f);
    ExpectNear(v, {4, 2, 0});
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 90, 0)), 0, 0.05f);
    EXPECT_NEAR(c.a, 0, 1e-4f);
    EXPECT_NEAR(sprite->color().r, 0, 1e-4f);
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, FloatTweenWritesNothingDuringItsDelay) {
    std::vector<float> seen;
    tween::Float(60, 20, 1, [&](float v) { seen.push_back(v); }).SetDelay(1).SetEase(tween::Ease::Linear);
    Seconds(0.5f);
    EXPECT_TRUE(seen.empty());
    Seconds(1);
    // ASSERT rather than EXPECT: back() on an empty vector is undefined, so the test has to stop
    // here.
    ASSERT_FALSE(seen.empty());
    // 1.5 s less the 1 s delay is halfway from 60 to 20, which is 40.
    EXPECT_NEAR(seen.back(), 40, 0.1f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(seen.back(), 20);
}

TEST_F(TweenTest, HandlesOfEndedTweensAreInertAndSlotsAreReused) {
    auto a = tween::Move(tr, {1, 0, 0}, 0.1f);
    Seconds(0.5f);
    EXPECT_FALSE(a.IsActive());
    auto b = tween::Move(tr, {2, 0, 0}, 1);
    a.Kill(true);  // stale handle: must not touch the slot's new tween
    // Had the stale Kill(true) reached this tween, it would have completed and be inactive.
    EXPECT_TRUE(b.IsActive());
    // Handles differ even though both tweens move the same transform.
    EXPECT_FALSE(a == b);
}

// A tween's callbacks and path live in storage the next tween may reuse: a tween made from an
// ended one's OnComplete, and one made after that, must see nothing of it.
TEST_F(TweenTest, WhatAnEndedTweenCarriedDoesNotReachTheTweensAfterIt) {
    int firstDone = 0, secondDone = 0;
    float value = 0;
    tween::Path(tr, {{2, 0, 0}, {2, 0, 2}}, 0.2f).SetEase(tween::Ease::Linear).OnComplete([&] {
        ++firstDone;
        // Made while the path tween is still completing. It runs about 0.2 s after the path's 0.2
        // s, so both end inside the 0.5 s below. The inner lambdas refer to locals of the test
        // body, which outlive the outer callback.
        tween::Float(0, 1, 0.2f, [&](float v) { value = v; }).SetEase(tween::Ease::Linear).OnComplete([&] { ++secondDone; });
    });
    Seconds(0.5f);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FLOAT_EQ(value, 1.0f);
    ExpectNear(tr->position(), {2, 0, 2});
    // A straight move after both: halfway it is on the line, not on the old curve.
    tr->SetPosition({0, 0, 0});
    tween::Move(tr, {4, 0, 0}, 1).SetEase(tween::Ease::Linear);
    Seconds(0.5f);
    ExpectNear(tr->position(), {2, 0, 0}, 0.05f);
    // Runs the plain move past its end. It has no callback, so counts still at 1 show it did not
    // call one left by an earlier tween.
    Seconds(1);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
}
